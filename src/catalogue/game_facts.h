// The facts of the ROM sets on disk: MAME's facts table, and for each
// entry of romSets (by its position) the record that belongs to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"
#include "catalogue/machine_facts.h"
#include "catalogue/rom_list.h"

inline constexpr std::uint32_t noFacts = UINT32_MAX;

// The table is shared with the job that read it, never changed once made.
struct GameFacts {
    std::shared_ptr<const FactsTable> table;
    std::vector<std::uint32_t> ofEntry; // by GameEntry::position in romSets

    // The facts of a game of romSets, or nullptr while none are known.
    const MachineFacts* of(const GameEntry* entry) const {
        if (entry == nullptr || entry->position >= ofEntry.size() ||
            ofEntry[entry->position] == noFacts)
            return nullptr;
        return &table->machines[ofEntry[entry->position]];
    }
    std::string_view text(FactsText t) const { return table->text(t); }
    // The first machine of the table of that name, or nullptr: a set's
    // parent is found by name, on disk or not.
    const MachineFacts* named(std::string_view name) const;
};

// Takes the table in place of what the facts held and finds the record
// of each entry of romSets by its set name (compareText).
void attachFacts(GameFacts& facts, std::shared_ptr<const FactsTable> table,
                 const GameList& romSets);

// What was left out of a list for MAME cannot start it by name.
struct LeftOut {
    std::size_t devices = 0;
    std::size_t notRunnable = 0; // runnable="no", no device
    std::size_t notListed = 0;   // not in MAME's listing
    std::size_t total() const { return devices + notRunnable + notListed; }
};

// Takes out of the list every row whose game MAME cannot start by name (a
// device, runnable="no", not in its listing); a row without facts stays.
// Keeps the order of the rest.
LeftOut leaveOutUnrunnable(RowList& list, const GameFacts& facts,
                           const std::vector<const RomListNode*>& keep = {});

// "5,848 devices left out", with the other kinds after it; empty for none.
std::string leftOutText(const LeftOut& leftOut);

// The line under the list for a game: "1980 · Namco · good · clone of
// puckman", each part that is known; empty without facts.
std::string factsLine(const GameFacts& facts, const GameEntry* entry);

// 45294 as "45,294".
std::string groupedNumber(std::size_t n);
