// Game entries and their append-ordered lists: the catalogue (every game
// the emulator knows) and the ROM sets found on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

// One game. The texts belong to the list that holds the entry and stay
// valid, like the entry itself, until that list is emptied.
// Thirty-two bytes: two lists of them hold every game at once, so the
// texts are a pointer and a length each rather than two views, and where
// the scan found a set is a number into its list's folders
// (romDirectoryOf).
struct GameEntry {
    const char* nameAt = nullptr;
    const char* descriptionAt = nullptr;
    std::uint32_t nameSize = 0;
    std::uint32_t descriptionSize = 0;
    std::uint32_t position = 0; // its place in its list, from 0
    std::uint32_t folder = 0;   // 0 for none (catalogue entries), else romDirectoryOf's

    // The set name; the key of every lookup.
    std::string_view name() const { return {nameAt, nameSize}; }
    // The full name shown in the window.
    std::string_view description() const { return {descriptionAt, descriptionSize}; }
    // Throws std::bad_alloc for a text of 4 GB or more.
    void setTexts(std::string_view name, std::string_view description);
};

// The entries of one list, in append order. An entry never moves once
// appended: the storage is a series of fixed-size chunks, the first ones
// of which can be made in one piece for a count known in advance.
class GameEntries {
  public:
    static constexpr std::size_t chunkBits = 10;
    static constexpr std::size_t chunkSize = std::size_t{1} << chunkBits;

    class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = GameEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const GameEntry*;
        using reference = const GameEntry&;

        Iterator() = default;
        Iterator(GameEntry* const* chunks, std::size_t at) : chunks_(chunks), at_(at) {}
        reference operator*() const { return chunks_[at_ >> chunkBits][at_ & (chunkSize - 1)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        Iterator& operator++() { return ++at_, *this; }
        Iterator operator++(int) {
            Iterator old = *this;
            ++at_;
            return old;
        }
        Iterator& operator--() { return --at_, *this; }
        Iterator operator--(int) {
            Iterator old = *this;
            --at_;
            return old;
        }
        Iterator& operator+=(difference_type n) {
            return at_ += static_cast<std::size_t>(n), *this;
        }
        Iterator& operator-=(difference_type n) {
            return at_ -= static_cast<std::size_t>(n), *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.at_ <=> b.at_; }

      private:
        GameEntry* const* chunks_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const GameEntry& operator[](std::size_t i) const {
        return chunks_[i >> chunkBits][i & (chunkSize - 1)];
    }
    const GameEntry& back() const { return (*this)[size_ - 1]; }
    iterator begin() const { return {chunks_.data(), 0}; }
    iterator end() const { return {chunks_.data(), size_}; }

    // Room for at least that many entries in all, made at once.
    void reserve(std::size_t count);
    // The new last entry, its position set. Throws std::bad_alloc.
    GameEntry& push_back(const GameEntry& entry);
    void clear();

  private:
    std::vector<GameEntry*> chunks_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t size_ = 0;
};

// Entries in the order they were appended; several may share a name.
// Entries never move, so rows can point at them. Texts are not one
// allocation each: copies are packed into a few large blocks, and texts
// that already lie in a buffer the list keeps (a file read whole, another
// list's texts) are not copied at all.
struct GameList {
    GameEntries entries;

    GameList();
    ~GameList();
    GameList(GameList&&) noexcept;
    GameList& operator=(GameList&&) noexcept;

    // Implementation state: text storage and the index by name.
    struct Store;
    std::unique_ptr<Store> store;
};

// Appends a copy of the texts; returns the new entry.
const GameEntry& appendGameEntry(GameList& list, std::string_view name,
                                 std::string_view description);
const GameEntry& appendGameEntry(GameList& list, std::string_view name,
                                 std::string_view description, std::string_view romDirectory);

// The list keeps the owner (and so the bytes it holds) until it is emptied.
void keepTexts(GameList& list, std::shared_ptr<const void> owner);
// The list keeps every text of the other list, present and future copies
// included, until it is emptied, whatever becomes of the other list.
void keepTextsOf(GameList& list, const GameList& other);

// A copy of the text that the list keeps until it is emptied, for an
// entry appended with its texts kept (appendKeptGameEntry, the appender).
// Throws std::bad_alloc.
std::string_view keptCopy(GameList& list, std::string_view text);

// Appends an entry whose texts are not copied: they must lie in what the
// list keeps (keepTexts, keepTextsOf).
const GameEntry& appendKeptGameEntry(GameList& list, std::string_view name,
                                     std::string_view description);
const GameEntry& appendKeptGameEntry(GameList& list, std::string_view name,
                                     std::string_view description, std::string_view romDirectory);

// Appends many entries whose texts the list keeps (keepTexts,
// keepTextsOf), the index by name made for all of them in one pass at the
// end: for thousands of entries, much faster than appendKeptGameEntry for
// each. The list is the same as with appendKeptGameEntry in turn; but
// until finish (or the appender's end) lookups do not find the new entries.
class GameListAppender {
  public:
    // Room for that many more entries, made at once; more may be added.
    GameListAppender(GameList& list, std::size_t expected);
    ~GameListAppender();
    GameListAppender(const GameListAppender&) = delete;
    GameListAppender& operator=(const GameListAppender&) = delete;

    // Throws std::bad_alloc; the entries added before stay.
    const GameEntry& add(std::string_view name, std::string_view description,
                         std::string_view romDirectory = {}, bool hasRomDirectory = false);
    // Indexes what was added; cannot fail, since add made the room.
    void finish() noexcept;

  private:
    GameList& list_;
    std::size_t first_;
};

// Where the scan found the set, or empty for an entry of no ROM directory.
std::string_view romDirectoryOf(const GameList& list, const GameEntry& entry);
inline bool hasRomDirectory(const GameEntry& entry) {
    return entry.folder != 0;
}

// Room for that many entries in all, the entries and the index by name
// each made once at that size. Appending more still works.
void reserveGameEntries(GameList& list, std::size_t count);

// The first entry from the head whose name equals the given one under
// compareText, or nullptr. Constant time on average.
const GameEntry* findGameByName(const GameList& list, std::string_view name);

// The next entry after this one (an entry of the list) with the same
// name, or nullptr: with findGameByName, every entry of a name in list
// order without a vector of them.
const GameEntry* nextGameOfSameName(const GameList& list, const GameEntry& entry);

// Every entry of that name, in list order.
std::vector<const GameEntry*> findGamesByName(const GameList& list, std::string_view name);

// findGameByName for each of the names, in their order. The same answers,
// faster for thousands of names: what each lookup reads is fetched from
// memory while the lookups before it are still under way.
std::vector<const GameEntry*> findGameByEachName(const GameList& list,
                                                 const std::vector<std::string_view>& names);
// The same answers handed to found(i, entry or nullptr), in the names'
// order, while what the lookup read is still in the caches.
void findGameByEachName(const GameList& list, const std::vector<std::string_view>& names,
                        const std::function<void(std::size_t, const GameEntry*)>& found);

// Removes every entry.
void clearGameList(GameList& list);
