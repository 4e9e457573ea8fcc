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

// Every view but the hidden one; its list is followed, in list order, by
// the hidden list that belongs to it.
std::array<ListPair, ViewHidden> hiddenPairs(Categories& categories) {
    std::array<ListPair, ViewHidden> pairs{};
    for (int view = ViewAvailable; view < ViewHidden; ++view) {
        const CategoryList shown = listOfView(view);
        pairs[view] = {&categories[shown], &categories[static_cast<CategoryList>(shown + 1)],
                       &categories.selections[view]};
    }
    return pairs;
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
void addToCategory(Categories& categories, RowList& list, const RowList& hiddenList,
                   RomListNode*& selection, Mark mark) {
    const RomListNode& selected = *categories.selected;
    if (RomListNode* row = findRowOfGame(list, selected)) {
        selection = row;
    } else if (!findRowOfGame(hiddenList, selected)) {
        selection = insertCopy(list, selected);
        setMark(categories, selected, mark, true);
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

// Mark working and mark non-working mirror each other: the game joins the
// one category and leaves the other, whose hidden list follows it.
MoveResult markWorkingState(Categories& categories, int view, Mark mark, int otherView) {
    if (!categories.selected)
        return MoveResult::Done;
    const GameEntry* game = categories.selected->entry;
    const CategoryList list = listOfView(view);
    const CategoryList other = listOfView(otherView);
    addToCategory(categories, categories[list], categories[static_cast<CategoryList>(list + 1)],
                  categories.selections[view], mark);
    leaveCategory(game, categories[other], categories[static_cast<CategoryList>(other + 1)],
                  categories.selections[otherView]);
    showView(categories, view);
    return MoveResult::Done;
}

} // namespace

void showView(Categories& categories, int view) {
    categories.view = view >= 0 && view < ViewCount ? view : ViewAvailable;
    categories.selected = categories.selectionOf(view);
}

MoveResult preferGame(Categories& categories) {
    if (!categories.selected)
        return MoveResult::Done;
    addToCategory(categories, categories[ListPreferred], categories[ListHiddenPreferred],
                  categories.selections[ViewPreferred], Mark::Preferred);
    showView(categories, ViewPreferred);
    return MoveResult::Done;
}

MoveResult markGameWorking(Categories& categories) {
    return markWorkingState(categories, ViewWorking, Mark::Working, ViewNonWorking);
}

MoveResult markGameNonWorking(Categories& categories) {
    return markWorkingState(categories, ViewNonWorking, Mark::NonWorking, ViewWorking);
}

MoveResult hideGame(Categories& categories) {
    if (!categories.selected)
        return MoveResult::Done;
    // The selected row is released below; a plain copy keeps its entry and
    // cells at hand. All rows of a set carry the same marks, so the hidden
    // rows made from it carry the marks the game had.
    const RomListNode game = *categories.selected;

    if (RomListNode* row = findRowOfGame(categories[ListHidden], game))
        categories.selections[ViewHidden] = row;
    else
        categories.selections[ViewHidden] = insertCopy(categories[ListHidden], game);

    for (const ListPair& pair : hiddenPairs(categories)) {
        RomListNode* row = findRowOfGame(*pair.shown, game);
        if (!row)
            continue;
        removeRow(*pair.shown, row);
        *pair.selection = pair.shown->first();
        if (!findRowOfGame(*pair.hidden, game))
            insertCopy(*pair.hidden, game);
    }
    showView(categories, ViewHidden);
    return MoveResult::Done;
}

MoveResult deleteGameFromView(Categories& categories) {
    if (!categories.selected)
        return MoveResult::Done;
    const int view = categories.view;
    RowList& list = categories.shown();
    const RomListNode game = *categories.selected;

    // The row after the removed one is selected, or else the new last row.
    const std::size_t at = positionOfRow(list, categories.selected);
    if (at == list.size())
        return MoveResult::Done; // not a row of this view
    list.rows.erase(list.rows.begin() + static_cast<std::ptrdiff_t>(at));
    RomListNode* next = at < list.size() ? list.rows[at].get() : list.last();

    if (view == ViewHidden) {
        // Un-hide: back into exactly the lists the game had left.
        for (const ListPair& pair : hiddenPairs(categories)) {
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
    categories.selected = next;
    categories.selectionOf(view) = next;

    switch (view) {
    case ViewPreferred:
        setMarkOfEntry(categories, game.entry, Mark::Preferred, false);
        break;
    case ViewWorking:
        setMarkOfEntry(categories, game.entry, Mark::Working, false);
        break;
    case ViewNonWorking:
        setMarkOfEntry(categories, game.entry, Mark::NonWorking, false);
        break;
    default:
        break;
    }
    return MoveResult::Done;
}
