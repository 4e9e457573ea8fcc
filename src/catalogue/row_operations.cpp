// Row operations across the nine row lists of the categories.
#include "catalogue/row_operations.h"

RomListNode* findRowByName(const GameList& romSets, const RowList& list, std::string_view name) {
    // Every row shows an entry of romSets, so the entries of that name
    // lead to the candidate rows; the first of them in list order wins.
    RomListNode* best = nullptr;
    std::size_t bestAt = list.size();
    for (const GameEntry* entry : findGamesByName(romSets, name)) {
        RomListNode* row = findRowOfEntry(list, entry);
        if (!row)
            continue;
        const std::size_t at = positionOfRow(list, row);
        if (at < bestAt) {
            bestAt = at;
            best = row;
        }
    }
    return best;
}

void setMarkOfEntry(Categories& categories, const GameEntry* entry, Mark mark, bool on) {
    std::size_t column = 0;
    CellImage image = CellImage::None;
    switch (mark) {
    case Mark::Preferred:
        column = 0, image = CellImage::PreferSmall;
        break;
    case Mark::Working:
        column = 1, image = CellImage::WorkingSmall;
        break;
    case Mark::NonWorking:
        column = 1, image = CellImage::BrokenSmall;
        break;
    case Mark::OwnSettings:
        column = 2, image = CellImage::PrefsSmall;
        break;
    }
    for (RowList& list : categories.lists)
        if (RomListNode* row = findRowOfEntry(list, entry))
            row->marks[column] = on ? image : CellImage::None;
}

void setMark(Categories& categories, const RomListNode& row, Mark mark, bool on) {
    setMarkOfEntry(categories, row.entry, mark, on);
}
