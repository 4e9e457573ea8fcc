// The facts of the sets on disk joined to the sets, and what follows from
// them for the lists.
#include "catalogue/game_facts.h"

#include <algorithm>

void attachFacts(GameFacts& facts, std::shared_ptr<const FactsTable> table,
                 const GameList& romSets) {
    facts.table = std::move(table);
    // With every entry at noFacts, a null table is never dereferenced by GameFacts::of.
    facts.ofEntry.assign(romSets.entries.size(), noFacts);
    if (!facts.table)
        return;
    std::vector<std::string_view> names;
    names.reserve(facts.table->machines.size());
    // One name per machine in table order, so index i below is also the machine's index.
    for (const MachineFacts& m : facts.table->machines)
        names.push_back(facts.table->nameOf(m));
    // Names are answered in order and a filled entry is skipped, so the first of several machines
    // with one name wins.
    findGameByEachName(romSets, names, [&](std::size_t i, const GameEntry* entry) {
        // A set found twice on disk (two directories of rompath) is one
        // game: each of its entries gets the record.
        for (; entry != nullptr; entry = nextGameOfSameName(romSets, *entry))
            if (facts.ofEntry[entry->position] == noFacts)
                facts.ofEntry[entry->position] = static_cast<std::uint32_t>(i);
    });
}

// Asks the table itself, not ofEntry, so a machine without a set on disk is found too.
const MachineFacts* GameFacts::named(std::string_view name) const {
    if (!table)
        return nullptr;
    const std::uint32_t at = table->placeOf(name);
    return at != FactsTable::notFound ? &table->machines[at] : nullptr;
}

LeftOut leaveOutUnrunnable(RowList& list, const GameFacts& facts,
                           const std::vector<const RomListNode*>& keep) {
    LeftOut out;
    // Counts as it tests: remove_if calls it once per row, and the capture by reference brings the
    // counts into `out`.
    auto gone = [&](const std::unique_ptr<RomListNode>& row) {
        const MachineFacts* m = facts.of(row->entry);
        if (m == nullptr || m->runsByName() ||
            std::find(keep.begin(), keep.end(), row.get()) != keep.end())
            return false;
        // Tested first, so a device missing from the listing counts as notListed and no row counts
        // twice.
        if (!m->has(FactInListing))
            ++out.notListed;
        else if (m->has(FactDevice))
            ++out.devices;
        else
            ++out.notRunnable;
        return true;
    };
    // Erasing destroys the removed rows, so pointers to them dangle; rows that stay keep their
    // address.
    list.rows.erase(std::remove_if(list.rows.begin(), list.rows.end(), gone), list.rows.end());
    return out;
}

std::string groupedNumber(std::size_t n) {
    std::string digits = std::to_string(n);
    // `at` counts from the front, so commas already inserted behind it do not shift it: 1234567
    // gets one at 4, then at 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string leftOutText(const LeftOut& leftOut) {
    std::string text;
    auto part = [&](std::size_t n, const char* one, const char* many) {
        if (n == 0)
            return;
        text += text.empty() ? "" : ", ";
        text += groupedNumber(n) + " " + (n == 1 ? one : many);
    };
    part(leftOut.devices, "device", "devices");
    part(leftOut.notRunnable, "set MAME does not run", "sets MAME does not run");
    part(leftOut.notListed, "set MAME does not know", "sets MAME does not know");
    // 5848 devices and one set not runnable give "5,848 devices, 1 set MAME does not run left
    // out".
    return text.empty() ? text : text + " left out";
}

std::string factsLine(const GameFacts& facts, const GameEntry* entry) {
    const MachineFacts* m = facts.of(entry);
    // Past this test the table is set, which facts.text relies on.
    if (m == nullptr || !m->has(FactInListing))
        return {};
    std::string line;
    auto part = [&](std::string_view text) {
        if (text.empty())
            return;
        line += line.empty() ? "" : " \xc2\xb7 ";
        line += text;
    };
    part(facts.text(m->year));
    part(facts.text(m->manufacturer));
    part(statusWord(m->status));
    // Tested here because the prefix would make the text non-empty and pass the check in `part`.
    if (m->cloneOf.size > 0)
        part("clone of " + std::string(facts.text(m->cloneOf)));
    return line;
}
