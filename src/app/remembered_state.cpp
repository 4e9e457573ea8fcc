// The remembered state and the record: what is taken at quit and what is
// given back at start-up.
#include "app/remembered_state.h"

#include "app/commands.h"
#include "catalogue/category_views.h"
#include "catalogue/row_operations.h"
#include "settings/emulator.h"

RememberedState rememberState(const AppContext& context) {
    RememberedState state;
    state.window = context.screen->windowPlace();
    state.view = context.categories.view;
    const RomListNode* game = context.categories.selected;
    if (game == nullptr)
        game = context.categories.selections[state.view];
    if (game != nullptr && game->entry != nullptr)
        state.game = std::string(game->entry->name());
    state.filter = context.filter.text;
    state.shownGames = context.filter.shownGames;
    return state;
}

void restoreState(AppContext& context, const RememberedState& state, bool sizeGiven) {
    if (state.window && !sizeGiven)
        context.screen->placeWindow(*state.window);
    if (state.view != ViewAvailable) {
        showView(context.categories, state.view);
        showViewOf(context, state.view);
    }
    if (!state.game.empty()) {
        if (RomListNode* row =
                findRowByName(context.romSets, context.categories.shown(), state.game)) {
            context.categories.selected = row;
            context.categories.selectionOf(state.view) = row;
        }
    }
    // The Show menu's marks need MAME's facts: an emulator that lists none
    // would show no game at all. They are kept for the state file all the
    // same, for the next run on an emulator that lists them.
    const bool factsCome = context.emulator->factsLister(context).has_value();
    if (state.shownGames != 0 && !factsCome)
        context.filter.shownGames = state.shownGames;
    else if (state.shownGames != 0) {
        setShownGames(context.filter, state.shownGames);
        context.screen->showShownGames(state.shownGames);
    }
    if (!state.filter.empty() || (state.shownGames != 0 && factsCome)) {
        context.screen->showFilterText(state.filter);
        setFilterText(context.filter, context.categories.shown(), state.filter);
    }
}
