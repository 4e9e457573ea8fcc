// The scan of the ROM directory: one GameEntry in romSets and one row in
// availableList per ROM set found.
#include "catalogue/rom_scan.h"

#include <cstdint>
#include <memory>
#include <new>

#include "host/compare_text.h"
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

RomDirectoryAhead openRomDirectoryAhead(std::string_view path) {
    RomDirectoryAhead ahead;
    try {
        ahead.path = path;
        auto listing = std::make_unique<DirectoryReader>();
        // Read on to the end: the scan keeps every batch anyway, and the
        // thread has the time of the steps before it.
        if (listing->open(path, 4096, 256 * 1024, SIZE_MAX))
            ahead.listing = std::move(listing);
    } catch (const std::bad_alloc&) {
        ahead.listing.reset(); // the scan opens the directory itself
    }
    return ahead;
}

namespace {

// The listing of the directory as the scan finds it, or nullptr after a
// failure it has reported.
std::unique_ptr<DirectoryReader> openListing(std::string_view path, RomDirectoryAhead* ahead) {
    if (ahead && ahead->listing && ahead->path == path)
        return std::move(ahead->listing);
    // Messages carry the path as it is, appended, never read as a format.
    const std::string where(path);
    switch (examinePath(path)) {
    case EntryKind::Missing:
        showMessage("Error: Could not open directory " + where);
        return nullptr;
    case EntryKind::File:
        showMessage("Error: " + where + " is no directory");
        return nullptr;
    case EntryKind::Directory:
        break;
    }
    auto listing = std::make_unique<DirectoryReader>();
    if (!listing->open(path)) {
        showMessage("Error: Could not examine directory " + where);
        return nullptr;
    }
    return listing;
}

} // namespace

bool scanRomDirectory(GameList& romSets, const GameList& catalogue, RowList& available,
                      std::string_view path, RomDirectoryAhead* ahead) {
    const std::unique_ptr<DirectoryReader> listing = openListing(path, ahead);
    if (!listing)
        return false;

    const char* memoryMessage = "Error: Not enough memory";
    bool whole = true;
    const std::size_t firstNew = romSets.entries.size();
    // Where the sets' rows go, in the order one insertSorted each in the
    // order found gives.
    SortedOrder sorted;
    try {
        // The sets' texts are not copied: a name stays where the listing
        // has it, a description where the catalogue has it, and every set
        // shares one copy of the path. romSets keeps them all.
        memoryMessage = "Error: Out of memory!";
        const auto directory = std::make_shared<const std::string>(path);
        keepTexts(romSets, directory);
        keepTextsOf(romSets, catalogue);
        // The sets on disk are mostly games of the catalogue: room for as
        // many keys at once spares the copies (and the holes they leave
        // in the heap) of growing batch by batch. Room not used is never
        // touched.
        sorted.reserve(catalogue.entries.size());
        // Batch by batch while the host reads the next: the directory's
        // entries are the larger part of the scan's time at full scale.
        std::vector<std::string_view> sets;
        while (const std::shared_ptr<const DirectoryNames> names = listing->next()) {
            keepTexts(romSets, names);
            sets.clear();
            for (const DirectoryNames::Entry& e : names->entries)
                if (const std::optional<std::string_view> set =
                        romSetName(names->name(e), e.isDirectory))
                    sets.push_back(*set);
            // The sort reads the first bytes of each description while the
            // lookup has them at hand. With its room made first, every set
            // added has its key.
            sorted.reserve(romSets.entries.size() - firstNew + sets.size());
            // The sets' catalogue entries, looked up all at once: one by
            // one, each lookup would wait for memory.
            GameListAppender appender(romSets, sets.size());
            findGameByEachName(catalogue, sets, [&](std::size_t i, const GameEntry* known) {
                const std::string_view description = known ? known->description : sets[i];
                appender.add(sets[i], description, *directory, true);
                sorted.add(description);
            });
        }
    } catch (const std::bad_alloc&) {
        showMessage(memoryMessage);
        whole = false;
    }
    // The sets this scan added (all of them, unless memory ran out).
    const std::size_t added = romSets.entries.size() - firstNew;
    const auto setAt = [&](std::size_t i) -> const GameEntry& {
        return romSets.entries[firstNew + i];
    };

    // A set has its own settings when "MAME:rc/<set>rc" can be locked.
    // Listing MAME:rc once answers that for every set without a lock each;
    // a link to nothing is listed too, but as an entry that does not exist,
    // as its lock would say. There are far fewer such files than sets, so
    // each file looks for its sets rather than each set for its file.
    std::vector<bool> ownSettings;
    try {
        ownSettings.assign(added, false);
        if (const std::optional<DirectoryNames> rc = listDirectoryNames("MAME:rc")) {
            for (const DirectoryNames::Entry& e : rc->entries) {
                const std::string_view file = rc->name(e);
                if (!e.exists || !file.ends_with("rc"))
                    continue;
                const std::string_view set = file.substr(0, file.size() - 2);
                // The index matches names in any letter case; the file
                // system, byte for byte.
                for (const GameEntry* entry = findGameByName(romSets, set); entry;
                     entry = nextGameOfSameName(romSets, *entry))
                    if (entry->position >= firstNew && entry->name == set)
                        ownSettings[entry->position - firstNew] = true;
            }
        }
    } catch (const std::bad_alloc&) {
        if (whole)
            showMessage("Error: Out of memory!");
        whole = false;
    }

    // The rows are made in the order they will stand in, so that the list
    // lies in memory as it is read. All go in at once.
    try {
        const std::vector<std::uint32_t> order =
            sorted.take([&](std::size_t i) { return setAt(i).description; });
        std::vector<std::unique_ptr<RomListNode>> rows;
        rows.reserve(added);
        try {
            // The sets are taken in sorted order, each a cache miss:
            // fetched a few rows ahead.
            constexpr std::size_t ahead = 8;
            for (std::size_t k = 0; k < order.size(); ++k) {
                if (k + ahead < order.size())
                    __builtin_prefetch(&setAt(order[k + ahead]));
                const std::uint32_t i = order[k];
                auto row = std::make_unique<RomListNode>();
                row->entry = &setAt(i);
                row->sortKey = row->entry->description;
                if (i < ownSettings.size() && ownSettings[i])
                    row->marks[2] = CellImage::PrefsSmall;
                rows.push_back(std::move(row));
            }
        } catch (const std::bad_alloc&) {
            // Rows made before a failure stay, as their entries do.
            mergeSortedRows(available, std::move(rows));
            throw;
        }
        mergeSortedRows(available, std::move(rows));
    } catch (const std::bad_alloc&) {
        if (whole)
            showMessage("Error: Not enough memory");
        whole = false;
    }
    return whole;
}
