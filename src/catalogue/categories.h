// The categories: the nine row lists, the remembered selection of each of
// the five views, the selected row and the view shown.
#pragma once

#include <array>

#include "catalogue/rom_list.h"

// The nine row lists, in the order every change across them takes. A
// hidden list remembers the game's place in the list before it while the
// game is hidden; the romlists file holds every list but the first, in
// this order.
enum CategoryList : int {
    ListAvailable,
    ListHiddenRoms,
    ListPreferred,
    ListHiddenPreferred,
    ListWorking,
    ListHiddenWorking,
    ListNonWorking,
    ListHiddenNonWorking,
    ListHidden,
    CategoryListCount
};

// The five views of the ROM list, numbered as the category chooser.
enum RomCategory : int {
    ViewAvailable = 0,
    ViewPreferred = 1,
    ViewWorking = 2,
    ViewNonWorking = 3,
    ViewHidden = 4,
    ViewCount
};

// Each view's word on the command line (--list VIEW), by view number.
inline constexpr const char* viewWords[ViewCount] = {"available", "preferred", "working",
                                                     "nonworking", "hidden"};

// The list a view shows; a number outside the views shows the available one.
constexpr CategoryList listOfView(int view) {
    switch (view) {
    case ViewPreferred:
        return ListPreferred;
    case ViewWorking:
        return ListWorking;
    case ViewNonWorking:
        return ListNonWorking;
    case ViewHidden:
        return ListHidden;
    default:
        return ListAvailable;
    }
}

struct Categories {
    std::array<RowList, CategoryListCount> lists;
    // The row each view had selected when it was last left; never owning.
    std::array<RomListNode*, ViewCount> selections{};
    // The selected row, a row of the list shown (or none).
    RomListNode* selected = nullptr;
    int view = ViewAvailable;

    RowList& operator[](CategoryList list) { return lists[list]; }
    const RowList& operator[](CategoryList list) const { return lists[list]; }
    RowList& shown() { return lists[listOfView(view)]; }
    const RowList& shown() const { return lists[listOfView(view)]; }
    RomListNode*& selectionOf(int v) { return selections[v >= 0 && v < ViewCount ? v : 0]; }
};
