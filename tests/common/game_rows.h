// Adding a game as the ROM scan leaves it: an entry of romSets and a row
// of it in a list, at its sorted place. Shared by the tests of every layer.
#pragma once

#include <memory>
#include <string_view>

#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"

// A row of an existing entry, inserted at its place; returns the row.
inline RomListNode* addRowOf(RowList& list, const GameEntry& entry) {
    auto row = std::make_unique<RomListNode>();
    row->entry = &entry;
    row->sortKey = entry.description();
    RomListNode* added = row.get();
    insertSorted(list, std::move(row));
    return added;
}

// A new ROM set "MAME:roms/<name>" and its row in the list.
inline RomListNode* addGameRow(GameList& romSets, RowList& list, std::string_view name,
                               std::string_view description) {
    return addRowOf(list, appendGameEntry(romSets, name, description, "MAME:roms"));
}
