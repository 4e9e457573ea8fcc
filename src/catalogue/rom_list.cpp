// Sorted row lists: binary search on the sort key, then a walk over the
// (usually short) run of rows with an equal key.
#include "catalogue/rom_list.h"

#include <algorithm>

#include "catalogue/compare_text.h"

namespace {

using Rows = std::vector<std::unique_ptr<RomListNode>>;

// The first row whose key does not compare below the given key.
Rows::const_iterator firstNotBelow(const RowList& list, std::string_view key) {
    return std::partition_point(list.rows.begin(), list.rows.end(),
                                [key](const std::unique_ptr<RomListNode>& row) {
                                    return compareText(row->sortKey, key) < 0;
                                });
}

// The first row at or after `it` with an equal key that satisfies `match`.
template <class Match>
Rows::const_iterator findAmongEqual(const RowList& list, Rows::const_iterator it,
                                    std::string_view key, Match match) {
    for (; it != list.rows.end() && compareText((*it)->sortKey, key) == 0; ++it)
        if (match(**it)) return it;
    return list.rows.end();
}

} // namespace

std::size_t insertSorted(RowList& list, std::unique_ptr<RomListNode> row) {
    const auto at = firstNotBelow(list, row->sortKey);
    return static_cast<std::size_t>(list.rows.insert(at, std::move(row)) - list.rows.begin());
}

std::size_t positionOfRow(const RowList& list, const RomListNode* row) {
    if (!row) return list.size();
    const auto it = findAmongEqual(list, firstNotBelow(list, row->sortKey), row->sortKey,
                                   [row](const RomListNode& r) { return &r == row; });
    return static_cast<std::size_t>(it - list.rows.begin());
}

RomListNode* findRowOfEntry(const RowList& list, const GameEntry* entry) {
    if (!entry) return nullptr;
    // A row's key is its entry's description, so the entry's rows all
    // stand in the run of that key.
    const std::string_view key = entry->description;
    const auto it = findAmongEqual(list, firstNotBelow(list, key), key,
                                   [entry](const RomListNode& r) { return r.entry == entry; });
    return it == list.rows.end() ? nullptr : it->get();
}

RomListNode* findRowOfGame(const RowList& list, const RomListNode& row) {
    return findRowOfEntry(list, row.entry);
}

std::unique_ptr<RomListNode> copyRow(const RomListNode& row) {
    return std::make_unique<RomListNode>(row);
}

void removeRow(RowList& list, RomListNode* row) {
    const std::size_t at = positionOfRow(list, row);
    if (at < list.size()) list.rows.erase(list.rows.begin() + static_cast<std::ptrdiff_t>(at));
}
