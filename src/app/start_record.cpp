#include "app/start_record.h"

#include "app/commands.h"
#include "app/remembered_state.h"
#include "settings/game_settings.h"
#include "settings/installed_settings.h"
#include "settings/state_file.h"

void showStartRecord(AppContext& c, bool sizeGiven) {
    if (c.installed.active)
        showInstalledMameGadgets(c);
    c.categories.selections[ViewAvailable] = c.categories[ListAvailable].first();
    c.categories.selected = c.categories.selections[ViewAvailable];
    restoreState(c, readStateFile(stateFilePath()), sizeGiven);
    attachCurrentList(c);
    c.screen->setGadgetText(GidDescription, c.categories.selected
                                                ? c.categories.selected->entry->description
                                                : std::string_view());
}

void afterWindowOpened(AppContext& c, bool autoLoadGamePrefs) {
    if (c.mameSlot == 0 && !c.installed.active)
        c.screen->setMenuItemEnabled(MenuCreateGameList, false);
    if (autoLoadGamePrefs && c.categories.selected != nullptr)
        loadGameSettings(c, c.categories.selected->entry->name);
}
