// The remembered state and the record: what is taken at quit and what is
// given back at start-up.
#include "app/remembered_state.h"

#include "app/commands.h"
#include "catalogue/category_views.h"
#include "catalogue/row_operations.h"

RememberedState rememberState(const AppContext& context) {
    RememberedState state;
    state.window = context.screen->windowPlace();
    state.view = context.categories.view;
    const RomListNode* game = context.categories.selected;
    if (game == nullptr)
        game = context.categories.selections[state.view];
    if (game != nullptr && game->entry != nullptr)
        state.game = std::string(game->entry->name);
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
    if (state.shownGames != 0) {
        setShownGames(context.filter, state.shownGames);
        context.screen->showShownGames(state.shownGames);
    }
    if (!state.filter.empty() || state.shownGames != 0) {
        context.screen->showFilterText(state.filter);
        setFilterText(context.filter, context.categories.shown(), state.filter);
    }
}
