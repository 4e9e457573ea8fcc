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

// A row with sixteen folded bytes of its key as two numbers, so that the
// comparisons of a sort touch only this array, never the key texts, which
// lie all over memory (at 200,000 rows a look at one is a cache miss).
struct KeyedRow {
    std::uint64_t high;
    std::uint64_t low;
    // How many bytes of the key are left from the sixteen's start, up to
    // 17: "more than sixteen".
    std::uint32_t rest;
    // Among equal keys, the smaller comes first.
    std::uint32_t order;
    std::string_view key;
    std::unique_ptr<RomListNode>* row;
};

std::uint64_t keyPrefix(std::string_view key, std::size_t from) {
    // Eight bytes folded at once, the first byte made the highest so that
    // the numbers compare as the texts do; missing bytes are zero.
    const std::size_t n = from < key.size() ? std::min<std::size_t>(8, key.size() - from) : 0;
    return __builtin_bswap64(foldWord(loadBytes(key.data() + (n ? from : 0), n)));
}

void loadSixteen(KeyedRow& k, std::size_t from) {
    k.high = keyPrefix(k.key, from);
    k.low = keyPrefix(k.key, from + 8);
    k.rest = static_cast<std::uint32_t>(std::min<std::size_t>(k.key.size() - from, 17));
}

bool sixteenBelow(const KeyedRow& a, const KeyedRow& b) {
    if (a.high != b.high)
        return a.high < b.high;
    if (a.low != b.low)
        return a.low < b.low;
    if (a.rest != b.rest)
        return a.rest < b.rest;
    return a.order < b.order;
}

bool sameSixteen(const KeyedRow& a, const KeyedRow& b) {
    return a.high == b.high && a.low == b.low && a.rest == b.rest;
}

// Sorts by key under compareText, then by order: sixteen bytes at a time,
// the next sixteen loaded only for the rows whose keys agree so far and go
// on. Zero padding and the count of bytes left keep compareText's order:
// a key that ends where another goes on (or goes on with zero bytes)
// comes first, and equal windows with equal counts up to sixteen are
// equal keys. O(n log n) comparisons for each sixteen bytes the keys share.
void sortKeyed(KeyedRow* first, KeyedRow* last) {
    struct Range {
        KeyedRow* first;
        KeyedRow* last;
        std::size_t from;
    };
    // A list of ranges still to sort rather than recursion: keys may be
    // long and share all but their ends.
    std::vector<Range> todo{{first, last, 0}};
    while (!todo.empty()) {
        const Range range = todo.back();
        todo.pop_back();
        for (KeyedRow* k = range.first; k != range.last; ++k)
            loadSixteen(*k, range.from);
        std::sort(range.first, range.last, sixteenBelow);
        for (KeyedRow* run = range.first; run != range.last;) {
            KeyedRow* end = run + 1;
            while (end != range.last && sameSixteen(*run, *end))
                ++end;
            if (end - run > 1 && run->rest == 17)
                todo.push_back({run, end, range.from + 16});
            run = end;
        }
    }
}

std::vector<KeyedRow> keyed(std::vector<std::unique_ptr<RomListNode>>& rows, bool reversed) {
    std::vector<KeyedRow> out;
    out.reserve(rows.size());
    const auto n = static_cast<std::uint32_t>(rows.size());
    for (std::uint32_t i = 0; i < n; ++i)
        out.push_back({0, 0, 0, reversed ? n - 1 - i : i, rows[i]->sortKey, &rows[i]});
    return out;
}

} // namespace

void insertSortedAll(RowList& list, std::vector<std::unique_ptr<RomListNode>> rows) {
    if (rows.empty())
        return;
    // Inserting one by one puts each row before the equal keys already
    // there: among the new rows, the later comes first, and the merge
    // takes new rows before old ones on a tie.
    std::vector<KeyedRow> added = keyed(rows, true);
    sortKeyed(added.data(), added.data() + added.size());
    if (list.rows.empty()) {
        list.rows.reserve(added.size());
        for (KeyedRow& k : added)
            list.rows.push_back(std::move(*k.row));
        return;
    }
    std::vector<std::unique_ptr<RomListNode>> merged;
    merged.reserve(added.size() + list.rows.size());
    auto a = added.begin();
    auto o = list.rows.begin();
    while (a != added.end() || o != list.rows.end()) {
        const bool takeAdded =
            o == list.rows.end() || (a != added.end() && compareText((*o)->sortKey, a->key) >= 0);
        merged.push_back(takeAdded ? std::move(*(a++)->row) : std::move(*o++));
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
