// Sorted row lists: binary search on the sort key, then a walk over the
// (usually short) run of rows with an equal key.
#include "catalogue/rom_list.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "host/compare_text.h"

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

namespace {

// Under AddressSanitizer every row is its own allocation, so that a row
// used after its release is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif
#else
constexpr bool pooled = true;
#endif

// Released rows are linked through their first bytes; new ones come from
// the current block, each block twice the size of the one before, up to
// 2 MB. Blocks are never handed back: the memory serves the next rows.
class RowPool {
  public:
    void* take() {
        const std::lock_guard<std::mutex> hold(lock_);
        if (released_) {
            void* row = released_;
            released_ = *static_cast<void**>(row);
            return row;
        }
        if (left_ == 0) {
            blockRows_ = std::min<std::size_t>(blockRows_ * 2, maxBlockRows);
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back(
                std::make_unique_for_overwrite<Slot[]>(blockRows_)); // throws std::bad_alloc
            next_ = blocks_.back().get();
            left_ = blockRows_;
        }
        --left_;
        return next_++;
    }
    void give(void* row) noexcept {
        const std::lock_guard<std::mutex> hold(lock_);
        *static_cast<void**>(row) = released_;
        released_ = row;
    }

  private:
    struct alignas(alignof(RomListNode)) Slot {
        unsigned char bytes[sizeof(RomListNode)];
    };
    static constexpr std::size_t maxBlockRows = (2u << 20) / sizeof(Slot);
    std::mutex lock_;
    void* released_ = nullptr;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    Slot* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t blockRows_ = 1024;
};

// Never destroyed: a row may be released after static destruction began.
RowPool& rowPool() {
    static RowPool* const pool = new RowPool;
    return *pool;
}

} // namespace

void* RomListNode::operator new(std::size_t size) {
    if (!pooled || size != sizeof(RomListNode))
        return ::operator new(size);
    return rowPool().take();
}

void RomListNode::operator delete(void* row, std::size_t size) noexcept {
    if (!row)
        return;
    if (!pooled || size != sizeof(RomListNode))
        return ::operator delete(row);
    rowPool().give(row);
}

std::size_t insertSorted(RowList& list, std::unique_ptr<RomListNode> row) {
    const auto at = firstNotBelow(list, row->sortKey);
    return static_cast<std::size_t>(list.rows.insert(at, std::move(row)) - list.rows.begin());
}

namespace {

std::uint64_t keyPrefix(std::string_view key, std::size_t from) {
    // Eight bytes folded at once, the first byte made the highest so that
    // the numbers compare as the texts do; missing bytes are zero.
    const std::size_t n = from < key.size() ? std::min<std::size_t>(8, key.size() - from) : 0;
    return __builtin_bswap64(foldWord(loadBytes(key.data() + (n ? from : 0), n)));
}

} // namespace

void SortedOrder::loadSixteen(KeyedRow& k, std::string_view key, std::size_t from) {
    k.high = keyPrefix(key, from);
    k.low = keyPrefix(key, from + 8);
    k.rest = static_cast<std::uint32_t>(std::min<std::size_t>(key.size() - from, 17));
}

void SortedOrder::reserve(std::size_t count) {
    if (count <= keyed_.capacity())
        return;
    // Geometrically, for callers that reserve batch by batch, but by half
    // again rather than twice: the room left over counts in the peak.
    const std::size_t room = std::max(count, keyed_.capacity() + keyed_.capacity() / 2);
    keyed_.reserve(room);
}

void SortedOrder::add(std::string_view key) {
    if (keyed_.size() >= UINT32_MAX)
        throw std::bad_alloc();
    KeyedRow k;
    loadSixteen(k, key, 0);
    k.order = static_cast<std::uint32_t>(keyed_.size());
    keyed_.push_back(k);
}

namespace {

constexpr std::size_t buckets = 1u << 16;
constexpr std::size_t bucketsFrom = 4096;

} // namespace

std::size_t SortedOrder::bucketOf(const KeyedRow& k) {
    return static_cast<std::size_t>(k.high >> 48);
}

// Sorts by key under compareText, then by order: sixteen bytes at a time,
// the next sixteen loaded only for the keys that agree so far and go on.
// Zero padding and the count of bytes left keep compareText's order: a key
// that ends where another goes on (or goes on with zero bytes) comes
// first, and equal windows with equal counts up to sixteen are equal keys.
// O(n log n) comparisons for each sixteen bytes the keys share.
std::vector<std::uint32_t>
SortedOrder::take(const std::function<std::string_view(std::size_t)>& keyOf) {
    // The comparisons touch only the array of windows, never the key
    // texts, which lie all over memory (at 200,000 rows a look at one is a
    // cache miss). Among equal keys the later one comes first.
    const auto below = [](const KeyedRow& a, const KeyedRow& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        if (a.rest != b.rest)
            return a.rest < b.rest;
        return a.order > b.order;
    };
    const auto same = [](const KeyedRow& a, const KeyedRow& b) {
        return a.high == b.high && a.low == b.low && a.rest == b.rest;
    };
    // Positions in keyed_: half the size of two pointers, for the tens
    // of thousands of ranges a level may hold.
    struct Range {
        std::uint32_t first;
        std::uint32_t last;
    };
    // Level by level rather than range by range: keys may be long and
    // share all but their ends, and the ranges of one level are mostly
    // short, too short to fetch their keys ahead one range at a time.
    // The first windows were loaded as the keys came.
    std::vector<Range> level;
    const std::size_t n = keyed_.size();
    if (n < bucketsFrom) {
        level.push_back({0, static_cast<std::uint32_t>(n)});
    } else {
        // Many keys: first into buckets by their first two bytes, one
        // counting pass and one move, so that each sort is a short one.
        std::vector<std::uint32_t> start(buckets + 1, 0);
        for (const KeyedRow& k : keyed_)
            ++start[bucketOf(k) + 1];
        for (std::size_t b = 0; b < buckets; ++b)
            start[b + 1] += start[b];
        // In place, cycle by cycle: each key moved straight to the next
        // free place of its bucket, so that no second array is needed.
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        for (std::size_t b = 0; b < buckets; ++b) {
            while (next[b] < start[b + 1]) {
                KeyedRow k = keyed_[next[b]];
                for (std::size_t d = bucketOf(k); d != b; d = bucketOf(k))
                    std::swap(k, keyed_[next[d]++]);
                keyed_[next[b]++] = k;
            }
        }
        for (std::size_t b = 0; b < buckets; ++b)
            if (start[b + 1] - start[b] > 1)
                level.push_back({start[b], start[b + 1]});
    }
    std::vector<Range> deeper;
    KeyedRow* const keys = keyed_.data();
    for (std::size_t from = 0; !level.empty(); from += 16) {
        if (from > 0) {
            // Each key's bytes are a cache miss: fetched a few keys ahead,
            // by a second walk over the same ranges.
            constexpr int ahead = 16;
            std::size_t nextRange = 0;
            KeyedRow* next = keys + level.front().first;
            const auto step = [&] {
                if (next && ++next == keys + level[nextRange].last)
                    next = ++nextRange < level.size() ? keys + level[nextRange].first : nullptr;
            };
            const auto fetch = [&] {
                if (!next)
                    return;
                const std::string_view key = keyOf(next->order);
                if (from < key.size())
                    __builtin_prefetch(key.data() + from);
                step();
            };
            for (int k = 0; k < ahead; ++k)
                fetch();
            for (const Range& range : level) {
                for (KeyedRow* k = keys + range.first; k != keys + range.last; ++k) {
                    fetch();
                    loadSixteen(*k, keyOf(k->order), from);
                }
            }
        }
        deeper.clear();
        for (const Range& range : level) {
            KeyedRow* const last = keys + range.last;
            std::sort(keys + range.first, last, below);
            for (KeyedRow* run = keys + range.first; run != last;) {
                KeyedRow* end = run + 1;
                while (end != last && same(*run, *end))
                    ++end;
                if (end - run > 1 && run->rest == 17)
                    deeper.push_back({static_cast<std::uint32_t>(run - keys),
                                      static_cast<std::uint32_t>(end - keys)});
                run = end;
            }
        }
        level.swap(deeper);
    }
    std::vector<std::uint32_t> order(keyed_.size());
    for (std::size_t i = 0; i < keyed_.size(); ++i)
        order[i] = keyed_[i].order;
    keyed_ = {}; // its memory goes back before the caller makes its rows
    return order;
}

void mergeSortedRows(RowList& list, std::vector<std::unique_ptr<RomListNode>> sorted) {
    if (list.rows.empty()) {
        list.rows = std::move(sorted);
        return;
    }
    std::vector<std::unique_ptr<RomListNode>> merged;
    merged.reserve(sorted.size() + list.rows.size());
    auto a = sorted.begin();
    auto o = list.rows.begin();
    while (a != sorted.end() || o != list.rows.end()) {
        const bool takeAdded =
            o == list.rows.end() ||
            (a != sorted.end() && compareText((*o)->sortKey, (*a)->sortKey) >= 0);
        merged.push_back(std::move(takeAdded ? *a++ : *o++));
    }
    list.rows.swap(merged);
}

void insertSortedAll(RowList& list, std::vector<std::unique_ptr<RomListNode>> rows) {
    if (rows.empty())
        return;
    // Inserting one by one puts each row before the equal keys already
    // there: among the new rows, the later comes first, and the merge
    // takes new rows before old ones on a tie.
    // Each row and its key's text are a cache miss: fetched ahead.
    SortedOrder keys;
    keys.reserve(rows.size());
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i + 2 * ahead < rows.size())
            __builtin_prefetch(rows[i + 2 * ahead].get());
        if (i + ahead < rows.size())
            __builtin_prefetch(rows[i + ahead]->sortKey.data());
        keys.add(rows[i]->sortKey);
    }
    const std::vector<std::uint32_t> order =
        keys.take([&rows](std::size_t i) { return rows[i]->sortKey; });
    std::vector<std::unique_ptr<RomListNode>> sorted;
    sorted.reserve(rows.size());
    for (const std::uint32_t i : order)
        sorted.push_back(std::move(rows[i]));
    mergeSortedRows(list, std::move(sorted));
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
    const std::string_view key = entry->description();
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
