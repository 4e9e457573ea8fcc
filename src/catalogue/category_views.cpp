// The five views of the ROM list and the moves of the selected game
// between the category lists.
#include "catalogue/category_views.h"

#include <array>

#include "catalogue/row_operations.h"

namespace {

// A shown list and the hidden list that remembers the game's place in it
// while the game is hidden, in the order hiding and un-hiding visit them.
struct ListPair {
    RowList* shown;
    RowList* hidden;
    RomListNode** selection;
};

std::array<ListPair, 4> hiddenPairs(AppContext& c) {
    return {ListPair{&c.availableList, &c.hiddenRomsList, &c.availableSelection},
            ListPair{&c.preferredList, &c.hiddenPreferredList, &c.preferredSelection},
            ListPair{&c.workingList, &c.hiddenWorkingList, &c.workingSelection},
            ListPair{&c.nonWorkingList, &c.hiddenNonWorkingList, &c.nonWorkingSelection}};
}

RomListNode* insertCopy(RowList& list, const RomListNode& row) {
    std::unique_ptr<RomListNode> copy = copyRow(row);
    RomListNode* added = copy.get();
    insertSorted(list, std::move(copy));
    return added;
}

// Steps shared by prefer, mark working and mark non-working: the game
// joins the category list (unless it is there, or remembered there while
// hidden) with the category's mark on all its rows.
void addToCategory(AppContext& context, RowList& list, const RowList& hiddenList,
                   RomListNode*& selection, Mark mark) {
    const RomListNode& selected = *context.selectedNode;
    if (RomListNode* row = findRowOfGame(list, selected)) {
        selection = row;
    } else if (!findRowOfGame(hiddenList, selected)) {
        selection = insertCopy(list, selected);
        setMark(context, selected, mark, true);
    }
}

// Takes the game out of the other of working and non-working.
void leaveCategory(const GameEntry* game, RowList& list, RowList& hiddenList,
                   RomListNode*& selection) {
    if (RomListNode* row = findRowOfEntry(list, game)) {
        removeRow(list, row);
        selection = list.first();
    } else if (RomListNode* hidden = findRowOfEntry(hiddenList, game)) {
        removeRow(hiddenList, hidden);
    }
}

} // namespace

void showView(AppContext& context, int view) {
    context.currentList = &listOfView(context, view);
    context.selectedNode = selectionOfView(context, view);
}

MoveResult preferGame(AppContext& context) {
    if (!context.selectedNode)
        return MoveResult::Done;
    addToCategory(context, context.preferredList, context.hiddenPreferredList,
                  context.preferredSelection, Mark::Preferred);
    showView(context, ViewPreferred);
    return MoveResult::Done;
}

MoveResult markGameWorking(AppContext& context) {
    if (!context.selectedNode)
        return MoveResult::Done;
    const GameEntry* game = context.selectedNode->entry;
    addToCategory(context, context.workingList, context.hiddenWorkingList, context.workingSelection,
                  Mark::Working);
    leaveCategory(game, context.nonWorkingList, context.hiddenNonWorkingList,
                  context.nonWorkingSelection);
    showView(context, ViewWorking);
    return MoveResult::Done;
}

MoveResult markGameNonWorking(AppContext& context) {
    if (!context.selectedNode)
        return MoveResult::Done;
    const GameEntry* game = context.selectedNode->entry;
    addToCategory(context, context.nonWorkingList, context.hiddenNonWorkingList,
                  context.nonWorkingSelection, Mark::NonWorking);
    leaveCategory(game, context.workingList, context.hiddenWorkingList, context.workingSelection);
    showView(context, ViewNonWorking);
    return MoveResult::Done;
}

MoveResult hideGame(AppContext& context) {
    if (!context.selectedNode)
        return MoveResult::Done;
    // The selected row is released below; a plain copy keeps its entry and
    // cells at hand. All rows of a set carry the same marks, so the hidden
    // rows made from it carry the marks the game had.
    const RomListNode game = *context.selectedNode;

    if (RomListNode* row = findRowOfGame(context.hiddenList, game))
        context.hiddenSelection = row;
    else
        context.hiddenSelection = insertCopy(context.hiddenList, game);

    for (const ListPair& pair : hiddenPairs(context)) {
        RomListNode* row = findRowOfGame(*pair.shown, game);
        if (!row)
            continue;
        removeRow(*pair.shown, row);
        *pair.selection = pair.shown->first();
        if (!findRowOfGame(*pair.hidden, game))
            insertCopy(*pair.hidden, game);
    }
    showView(context, ViewHidden);
    return MoveResult::Done;
}

MoveResult deleteGameFromView(AppContext& context) {
    if (!context.selectedNode || !context.currentList)
        return MoveResult::Done;
    const int view = currentView(context);
    RowList& list = *context.currentList;
    const RomListNode game = *context.selectedNode;

    // The row after the removed one is selected, or else the new last row.
    const std::size_t at = positionOfRow(list, context.selectedNode);
    if (at == list.size())
        return MoveResult::Done; // not a row of this view
    list.rows.erase(list.rows.begin() + static_cast<std::ptrdiff_t>(at));
    RomListNode* next = at < list.size() ? list.rows[at].get() : list.last();

    if (view == ViewHidden) {
        // Un-hide: back into exactly the lists the game had left.
        for (const ListPair& pair : hiddenPairs(context)) {
            RomListNode* row = findRowOfGame(*pair.hidden, game);
            if (!row)
                continue;
            removeRow(*pair.hidden, row);
            if (findRowOfGame(*pair.shown, game))
                continue;
            RomListNode* back = insertCopy(*pair.shown, game);
            if (!*pair.selection)
                *pair.selection = back;
        }
    }
    context.selectedNode = next;
    selectionOfView(context, view) = next;

    switch (view) {
    case ViewPreferred:
        setMarkOfEntry(context, game.entry, Mark::Preferred, false);
        break;
    case ViewWorking:
        setMarkOfEntry(context, game.entry, Mark::Working, false);
        break;
    case ViewNonWorking:
        setMarkOfEntry(context, game.entry, Mark::NonWorking, false);
        break;
    default:
        break;
    }
    return MoveResult::Done;
}
