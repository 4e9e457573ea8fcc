// Rows of the game lists shown in the window, and the sorted row lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"

// What a mark column shows. A cleared column shows the empty text and no
// image; a set one shows its image and no text.
enum class CellImage : std::uint8_t { None, PreferSmall, WorkingSmall, BrokenSmall, PrefsSmall };

enum class Mark { Preferred, Working, NonWorking, OwnSettings };

struct RomListNode {
    // The order key of every row list: the game's description. The row
    // points at its GameEntry, which outlives every row, so the key is a
    // view of the entry's text rather than a copy.
    std::string_view sortKey;
    const GameEntry* entry = nullptr;
    // Columns 0 to 2: preferred mark, working/non-working mark, own-settings
    // mark. Column 3 is the description (sortKey).
    std::array<CellImage, 3> marks{CellImage::None, CellImage::None, CellImage::None};
    // Where the filter keeps the game's texts for matching, once it has
    // looked them up (MatchTexts); it checks them against the game, so a
    // stale value only costs a lookup. Kept in the row, which the filter
    // reads anyway, instead of a search per row after each change of list.
    mutable std::uint32_t filterTexts = 0xffffffffu;

    std::string_view description() const { return sortKey; }

    // Rows come by the ten thousand at start-up and live mostly to the
    // end: they are carved from large blocks, 32 bytes each, rather than
    // allocated one by one. Safe from any thread.
    static void* operator new(std::size_t size);
    static void operator delete(void* row, std::size_t size) noexcept;
};

// Rows in ascending sortKey order under compareText. Rows live on the heap
// so that a row's address (the selection, the list view) stays valid while
// rows are inserted and removed around it.
struct RowList {
    std::vector<std::unique_ptr<RomListNode>> rows;

    bool empty() const { return rows.empty(); }
    std::size_t size() const { return rows.size(); }
    RomListNode* first() const { return rows.empty() ? nullptr : rows.front().get(); }
    RomListNode* last() const { return rows.empty() ? nullptr : rows.back().get(); }
};

// Inserts at its place: before rows with an equal key, after all smaller
// ones. Binary search; returns the row's position.
std::size_t insertSorted(RowList& list, std::unique_ptr<RomListNode> row);

// Inserts all the rows with the same result as insertSorted of each in
// turn, from the first: among equal keys the later row stands first, and
// every new row before the old rows of its key. One sort and one merge,
// for thousands of rows at once.
void insertSortedAll(RowList& list, std::vector<std::unique_ptr<RomListNode>> rows);

// Where insertSortedAll puts rows with these keys: the positions (in the
// order the keys were added), ascending under compareText, the later of
// equal keys first. Each key's first thirty-two bytes are read as it is
// added, while a caller that has just found the key has its text in the
// caches. Keys that agree that far are read again through keyOf(position)
// by take().
class SortedOrder {
  public:
    // Room for that many keys in all: add cannot fail until then.
    void reserve(std::size_t count);
    // Throws std::bad_alloc without room.
    void add(std::string_view key);
    // The positions in that order; the keys are dropped.
    std::vector<std::uint32_t> take(const std::function<std::string_view(std::size_t)>& keyOf);

  private:
    // Sixteen folded bytes of a key from some offset as two numbers, the
    // first byte highest, and how many bytes of the key are left from
    // there, up to 17 ("more than sixteen").
    struct KeyedRow {
        std::uint64_t high;
        std::uint64_t low;
        std::uint32_t rest;
        std::uint32_t order; // the key's position
    };
    static void loadSixteen(KeyedRow& k, std::string_view key, std::size_t from);
    static std::size_t bucketOf(const KeyedRow& k);

    std::vector<KeyedRow> keyed_;
};

// insertSortedAll of rows already in that order (each sorted run of new
// rows goes before the old rows of an equal key).
void mergeSortedRows(RowList& list, std::vector<std::unique_ptr<RomListNode>> sorted);

// The position of a row in its list, by binary search on its key;
// list.size() when it is not there.
std::size_t positionOfRow(const RowList& list, const RomListNode* row);

// The first row of the list whose entry is the given row's entry, or
// nullptr. Binary search on the key, then among equal keys by entry.
RomListNode* findRowOfGame(const RowList& list, const RomListNode& row);
RomListNode* findRowOfEntry(const RowList& list, const GameEntry* entry);

// A new row, in no list, with the same cells and entry.
std::unique_ptr<RomListNode> copyRow(const RomListNode& row);

// Takes the row out of its list and releases it.
void removeRow(RowList& list, RomListNode* row);
