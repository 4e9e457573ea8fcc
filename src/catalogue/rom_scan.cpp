// The scan of the ROM directory: one GameEntry in romSets and one row in
// availableList per ROM set found.
#include "catalogue/rom_scan.h"

#include <new>
#include <unordered_set>

#include "catalogue/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"

std::optional<std::string_view> romSetName(std::string_view entryName, bool isDirectory) {
    if (isDirectory)
        return entryName;
    // The first dot, not the last: "a.b.zip" ends in ".b.zip".
    const std::size_t dot = entryName.find('.');
    if (dot == std::string_view::npos || !equalText(entryName.substr(dot), ".zip"))
        return std::nullopt;
    return entryName.substr(0, dot);
}

bool scanRomDirectory(GameList& romSets, AppContext& context, std::string_view path) {
    // Messages carry the path as it is, appended, never read as a format.
    const std::string where(path);
    switch (examinePath(path)) {
    case EntryKind::Missing:
        showMessage("Error: Could not open directory " + where);
        return false;
    case EntryKind::File:
        showMessage("Error: " + where + " is no directory");
        return false;
    case EntryKind::Directory:
        break;
    }
    const std::optional<std::vector<DirectoryEntry>> listing = listDirectory(path);
    if (!listing) {
        showMessage("Error: Could not examine directory " + where);
        return false;
    }

    // A set has its own settings when "MAME:rc/<set>rc" can be locked.
    // Listing MAME:rc once answers that for every set without a lock each
    // (2,000 of them at full scale); a link to nothing is listed too, but
    // as an entry that does not exist, as its lock would say.
    const std::optional<std::vector<DirectoryEntry>> rcListing = listDirectory("MAME:rc");
    std::unordered_set<std::string_view> rcNames;
    if (rcListing) {
        rcNames.reserve(rcListing->size());
        for (const DirectoryEntry& e : *rcListing)
            if (e.exists)
                rcNames.insert(e.name);
    }

    std::vector<std::unique_ptr<RomListNode>> rows;
    const char* memoryMessage = "Error: Not enough memory";
    bool whole = true;
    try {
        rows.reserve(listing->size());
        // The sets' catalogue entries, looked up all at once: one by one,
        // each lookup would wait for memory (45,000 sets at full scale).
        std::vector<std::string_view> sets;
        sets.reserve(listing->size());
        for (const DirectoryEntry& e : *listing)
            if (const std::optional<std::string_view> set = romSetName(e.name, e.isDirectory))
                sets.push_back(*set);
        const std::vector<const GameEntry*> known = findGameByEachName(context.catalogue, sets);

        std::string rcName;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const std::string_view set = sets[i];
            memoryMessage = "Error: Out of memory!";
            rcName.assign(set).append("rc");
            const bool ownSettings = rcNames.contains(rcName);
            const GameEntry& entry =
                appendGameEntry(romSets, set, known[i] ? known[i]->description : set, path);

            memoryMessage = "Error: Not enough memory";
            auto row = std::make_unique<RomListNode>();
            row->entry = &entry;
            row->sortKey = entry.description;
            if (ownSettings)
                row->marks[2] = CellImage::PrefsSmall;
            rows.push_back(std::move(row));
        }
    } catch (const std::bad_alloc&) {
        showMessage(memoryMessage);
        whole = false;
    }
    // Rows made before a failure stay, as their entries do. All go in at
    // once, in the order one insertSorted each in the order found gives.
    try {
        insertSortedAll(context.categories[ListAvailable], std::move(rows));
    } catch (const std::bad_alloc&) {
        if (whole)
            showMessage("Error: Not enough memory");
        whole = false;
    }
    return whole;
}
