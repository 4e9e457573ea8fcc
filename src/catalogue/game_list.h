// Game entries and their append-ordered lists: the catalogue (every game
// the emulator knows) and the ROM sets found on disk.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

// One game. The texts belong to the list that holds the entry and stay
// valid, like the entry itself, until that list is emptied.
struct GameEntry {
    std::string_view name;         // the set name; the key of every lookup
    std::string_view description;  // the full name shown in the window
    std::string_view romDirectory; // where the scan found the set
    bool hasRomDirectory = false;  // false for catalogue entries
};

// Entries in the order they were appended; several may share a name.
// Entries never move, so rows can point at them. Texts live in a few
// large blocks owned by the list rather than one allocation each: a
// current catalogue has about 45,000 entries.
struct GameList {
    std::deque<GameEntry> entries;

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

// The first entry from the head whose name equals the given one under
// compareText, or nullptr. Constant time on average.
const GameEntry* findGameByName(const GameList& list, std::string_view name);

// Every entry of that name, in list order.
std::vector<const GameEntry*> findGamesByName(const GameList& list, std::string_view name);

// findGameByName for each of the names, in their order. The same answers,
// faster for thousands of names: what each lookup reads is fetched from
// memory while the lookups before it are still under way.
std::vector<const GameEntry*> findGameByEachName(const GameList& list,
                                                 const std::vector<std::string_view>& names);

// Removes every entry.
void clearGameList(GameList& list);
