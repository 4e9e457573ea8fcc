// Row operations that work across the nine row lists of the categories.
#pragma once

#include <string_view>

#include "catalogue/categories.h"
#include "catalogue/game_list.h"

// The first row whose entry's name equals the given name (compareText),
// or nullptr. Every row shows an entry of romSets.
RomListNode* findRowByName(const GameList& romSets, const RowList& list, std::string_view name);

// Sets or clears one mark on the first row of the set in each of the nine
// lists. The caller tells the screen.
void setMark(Categories& categories, const RomListNode& row, Mark mark, bool on);
void setMarkOfEntry(Categories& categories, const GameEntry* entry, Mark mark, bool on);
