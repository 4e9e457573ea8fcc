// The audit joined to the sets, and its texts for people.
#include "catalogue/set_audit.h"

#include <algorithm>

// Stores indices into table->sets, not pointers, in ofEntry by GameEntry::position, so it must run
// again once the positions in romSets change.
void attachAudit(GameAudit& audit, std::shared_ptr<const AuditTable> table,
                 const GameList& romSets) {
    audit.table = std::move(table);
    // Reset before the null check, so that without a table GameAudit::of finds only UINT32_MAX and
    // never reaches through the null pointer.
    audit.ofEntry.assign(romSets.entries.size(), UINT32_MAX);
    if (!audit.table)
        return;
    // The names looked up a block at a time: a list of views of them all
    // would be a transient array the size of the table's names.
    const std::vector<SetAudit>& sets = audit.table->sets;
    constexpr std::size_t block = 4096;
    std::vector<std::string_view> names;
    names.reserve(std::min(block, sets.size()));
    for (std::size_t first = 0; first < sets.size(); first += block) {
        names.clear();
        for (std::size_t i = first; i < std::min(first + block, sets.size()); ++i)
            names.push_back(sets[i].name);
        // i counts within the block, hence first + i: name 5 of the second block is set 4101.
        // Entries sharing a name all get the set, and an entry already given one keeps it.
        findGameByEachName(romSets, names, [&](std::size_t i, const GameEntry* entry) {
            for (; entry != nullptr; entry = nextGameOfSameName(romSets, *entry))
                if (audit.ofEntry[entry->position] == UINT32_MAX)
                    audit.ofEntry[entry->position] = static_cast<std::uint32_t>(first + i);
        });
    }
}

namespace {

std::string files(std::uint32_t n) {
    return std::to_string(n) + (n == 1 ? " file" : " files");
}

} // namespace

std::string auditLine(const SetAudit& set) {
    switch (set.status) {
    case AuditStatus::Good:
    case AuditStatus::BestAvailable:
        return {};
    case AuditStatus::NotFound:
        return "no files found";
    case AuditStatus::Bad:
        break;
    }
    std::string line;
    if (set.missing > 0)
        line = files(set.missing) + " missing";
    // The noun is said once: 2 missing and 3 wrong give "2 files missing, 3 wrong", 3 wrong alone
    // "3 files wrong".
    if (set.wrong > 0)
        line += line.empty() ? files(set.wrong) + " wrong"
                             : ", " + std::to_string(set.wrong) + " wrong";
    // A bad set with neither count still needs words, as an empty line stands for a set that
    // starts.
    return line.empty() ? "files bad" : line;
}

std::string auditDetails(const SetAudit& set) {
    if (set.status == AuditStatus::NotFound)
        return "MAME found none of " + set.name + "'s files";
    std::string out;
    for (const AuditFile& f : set.files) {
        if (!out.empty())
            out += '\n';
        out += f.name;
        switch (f.problem) {
        case FileProblem::Missing:
            out += ": missing";
            break;
        case FileProblem::WrongChecksum:
            out += ": wrong checksum";
            break;
        case FileProblem::WrongLength:
            out += ": wrong length";
            break;
        case FileProblem::Other:
            out += ": " + f.said;
            break;
        }
        if (!f.from.empty())
            out += " (looked for in " + f.from + ")";
    }
    // Widened first, so the sum cannot wrap at 32 bits. With 1030 counted and 1024 kept, the last
    // line is "and 6 more".
    const std::size_t all = std::size_t{set.missing} + set.wrong + set.other;
    if (all > set.files.size())
        out += "\nand " + std::to_string(all - set.files.size()) + " more";
    return out;
}
