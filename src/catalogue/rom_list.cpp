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
        if (match(**it))
            return it;
    return list.rows.end();
}

} // namespace

std::size_t insertSorted(RowList& list, std::unique_ptr<RomListNode> row) {
    const auto at = firstNotBelow(list, row->sortKey);
    return static_cast<std::size_t>(list.rows.insert(at, std::move(row)) - list.rows.begin());
}

namespace {

// A row with the first sixteen folded bytes of its key as two numbers,
// so that most comparisons of a sort or merge need not reach the key
// text (descriptions often share their first words). Padding with zero
// bytes keeps the order of compareText: texts that the prefixes do not
// tell apart are compared in full.
struct KeyedRow {
    std::uint64_t high;
    std::uint64_t low;
    std::string_view key;
    std::unique_ptr<RomListNode>* row;
};

std::uint64_t keyPrefix(std::string_view key, std::size_t from) {
    // Eight bytes folded at once, the first byte made the highest so that
    // the numbers compare as the texts do.
    const std::size_t n = from < key.size() ? std::min<std::size_t>(8, key.size() - from) : 0;
    return __builtin_bswap64(foldWord(loadBytes(key.data() + (n ? from : 0), n)));
}

bool keyedBelow(const KeyedRow& a, const KeyedRow& b) {
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    return compareText(a.key, b.key) < 0;
}

std::vector<KeyedRow> keyed(std::vector<std::unique_ptr<RomListNode>>& rows) {
    std::vector<KeyedRow> out;
    out.reserve(rows.size());
    for (auto& row : rows)
        out.push_back({keyPrefix(row->sortKey, 0), keyPrefix(row->sortKey, 8), row->sortKey, &row});
    return out;
}

} // namespace

void insertSortedAll(RowList& list, std::vector<std::unique_ptr<RomListNode>> rows) {
    if (rows.empty())
        return;
    // Inserting one by one puts each row before the equal keys already
    // there: reversed and then sorted stably, the rows come out in that
    // order, and the merge takes new rows before old ones on a tie.
    std::vector<KeyedRow> added = keyed(rows);
    std::reverse(added.begin(), added.end());
    std::stable_sort(added.begin(), added.end(), keyedBelow);
    std::vector<KeyedRow> old = keyed(list.rows);

    std::vector<std::unique_ptr<RomListNode>> merged;
    merged.reserve(added.size() + old.size());
    auto a = added.begin();
    auto o = old.begin();
    while (a != added.end() || o != old.end()) {
        const bool takeAdded = o == old.end() || (a != added.end() && !keyedBelow(*o, *a));
        merged.push_back(std::move(*(takeAdded ? a++ : o++)->row));
    }
    list.rows.swap(merged);
}

std::size_t positionOfRow(const RowList& list, const RomListNode* row) {
    if (!row)
        return list.size();
    const auto it = findAmongEqual(list, firstNotBelow(list, row->sortKey), row->sortKey,
                                   [row](const RomListNode& r) { return &r == row; });
    return static_cast<std::size_t>(it - list.rows.begin());
}

RomListNode* findRowOfEntry(const RowList& list, const GameEntry* entry) {
    if (!entry)
        return nullptr;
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
    if (at < list.size())
        list.rows.erase(list.rows.begin() + static_cast<std::ptrdiff_t>(at));
}
