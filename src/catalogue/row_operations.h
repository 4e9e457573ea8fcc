// Row operations that work across the nine row lists of the record.
#pragma once

#include <string_view>

#include "core/app_context.h"

// The first row whose entry's name equals the given name (compareText),
// or nullptr.
RomListNode* findRowByName(const AppContext& context, const RowList& list, std::string_view name);

// Sets or clears one mark on the first row of the row's set in each of the
// nine lists, then tells the user interface (rowsChanged) so it shows at once.
void setMark(AppContext& context, const RomListNode& row, Mark mark, bool on);
void setMarkOfEntry(AppContext& context, const GameEntry* entry, Mark mark, bool on);
