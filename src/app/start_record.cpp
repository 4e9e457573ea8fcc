/*
 * Fills the screen with a default selection, lays the remembered state over it and shows the
 * result, then, once the window is open, adds what depends on the selected row, so the second
 * function must run after the first.
 */
#include "app/start_record.h"

#include "app/commands.h"
#include "app/facts.h"
#include "app/remembered_state.h"
#include "catalogue/row_filter.h"
#include "settings/emulator.h"
#include "settings/game_settings.h"
#include "settings/state_file.h"

void showStartRecord(AppContext& c, bool sizeGiven) {
    showEmulatorGadgets(c);
    c.categories.selections[ViewAvailable] = c.categories[ListAvailable].first();
    c.categories.selected = c.categories.selections[ViewAvailable];
    expectFacts(c);
    // Comes after the default selection, so that a remembered view or game replaces the first row.
    restoreState(c, readStateFile(stateFilePath()), sizeGiven);
    // A filter remembered from the last run filters the list now: the
    // games' texts first, made in room reserved once.
    if (c.filter.active() && c.filter.texts.empty())
        prepareFilterTexts(c.filter, c.romSets);
    attachCurrentList(c);
    c.screen->showDescription(c.categories.selected ? c.categories.selected->entry->description()
                                                    : std::string_view());
}

void afterWindowOpened(AppContext& c, bool autoLoadGamePrefs) {
    if (!c.emulator->canMakeGameList(c))
        c.screen->setMenuItemEnabled(MenuCreateGameList, false);
    if (autoLoadGamePrefs && c.categories.selected != nullptr)
        loadGameSettings(c, c.categories.selected->entry->name());
}
