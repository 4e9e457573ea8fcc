// The scan of the ROM folders: one GameEntry in romSets and one row in
// the available list per ROM set found.
#include "catalogue/rom_scan.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <unordered_set>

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

std::optional<std::string_view> mameRomSetName(std::string_view entryName, bool isDirectory) {
    if (isDirectory)
        return entryName;
    const std::size_t dot = entryName.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // MAME opens NAME.zip and NAME.7z in these letters: sf2.ZIP is not
    // found on a file system that tells case apart.
    const std::string_view ending = entryName.substr(dot);
    if (ending != ".zip" && ending != ".7z")
        return std::nullopt;
    return entryName.substr(0, dot);
}

RomDirectoryAhead openRomDirectoryAhead(std::string_view path, ReadersAhead readers) {
    RomDirectoryAhead ahead;
    try {
        ahead.path = path;
        auto listing = std::make_unique<DirectoryReader>();
        // Read on to the end: the thread has the time of the steps before
        // it, and the scan releases each batch as it takes it.
        const std::size_t splitFrom = readers == ReadersAhead::Two ? 256 * 1024 : SIZE_MAX;
        if (listing->open(path, 4096, 256 * 1024, SIZE_MAX, splitFrom))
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

// The folders of a rompath in turn, each once however often it is named,
// each read by a thread of its own from before its turn: the next folder
// is opened while the sets of this one are taken. A folder that cannot be
// opened is passed over; a thread that cannot be had leaves its folder to
// be read on the caller's thread when its turn comes. The folder opened
// ahead of the scan, if any, is taken in its turn rather than opened again.
class RompathFolders {
  public:
    RompathFolders(const std::vector<std::string>& folders, RomDirectoryAhead* ahead)
        : ahead_(ahead) {
        std::unordered_set<std::string_view> named;
        for (const std::string& folder : folders)
            if (named.insert(folder).second)
                folders_.push_back(&folder);
    }
    // The next folder that could be opened, its path in *path; nullptr
    // after the last.
    std::unique_ptr<DirectoryReader> next(const std::string** path) {
        while (taken_ < folders_.size()) {
            while (open_.size() < openAtOnce && opened_ < folders_.size()) {
                std::unique_ptr<DirectoryReader> listing;
                if (ahead_ && ahead_->listing && ahead_->path == *folders_[opened_]) {
                    listing = std::move(ahead_->listing);
                } else {
                    listing = std::make_unique<DirectoryReader>();
                    if (!listing->open(*folders_[opened_], 4096, 0))
                        listing.reset();
                }
                open_.push_back(std::move(listing));
                ++opened_;
            }
            std::unique_ptr<DirectoryReader> listing = std::move(open_.front());
            open_.pop_front();
            *path = folders_[taken_++];
            if (listing)
                return listing;
        }
        return nullptr;
    }

  private:
    static constexpr std::size_t openAtOnce = 2;
    RomDirectoryAhead* ahead_;
    std::vector<const std::string*> folders_;
    std::deque<std::unique_ptr<DirectoryReader>> open_;
    std::size_t opened_ = 0;
    std::size_t taken_ = 0;
};

} // namespace

bool scanRomFolders(GameList& romSets, const GameList& catalogue, RowList& available,
                    const RomScanSource& source, RomDirectoryAhead* ahead) {
    // A ROM directory that must be there is opened first: one that cannot
    // be read ends the scan before anything has changed.
    std::vector<std::unique_ptr<DirectoryReader>> required;
    if (!source.rompath) {
        for (const std::string& folder : source.folders) {
            required.push_back(openListing(folder, ahead));
            if (!required.back())
                return false;
        }
    }

    const char* memoryMessage = "Error: Not enough memory";
    bool whole = true;
    const std::size_t firstNew = romSets.entries.size();
    // Where the sets' rows go, in the order one insertSorted each in the
    // order found gives.
    SortedOrder sorted;
    try {
        // The sets' texts are mostly not copied: a name spelt as the
        // catalogue has it (on a rompath every name) is the catalogue's
        // text, as is a description, and every set of a folder shares one
        // copy of its path. romSets keeps them all. The listing's batches
        // are released as they are taken: a name that is not the
        // catalogue's is copied.
        memoryMessage = "Error: Out of memory!";
        keepTextsOf(romSets, catalogue);
        // The sets on disk are mostly games of the catalogue: room for as
        // many keys at once spares the copies (and the holes they leave
        // in the heap) of growing batch by batch. Room not used is never
        // touched.
        sorted.reserve(catalogue.entries.size());
        RompathFolders rompath(source.folders, ahead); // taken from only on a rompath
        // On a rompath every set taken is a catalogue entry spelt as the
        // catalogue has it, and a name's lookup always gives the same
        // entry: what was taken is marked by the entry's place, a bit per
        // entry of the catalogue (GALAGA/ and galaga.zip are two names, of
        // which MAME opens only the one it lists).
        std::vector<bool> taken(source.rompath ? catalogue.entries.size() : 0);
        std::vector<std::string_view> sets;
        std::size_t nextRequired = 0;
        std::unique_ptr<DirectoryReader> listing;
        for (;;) {
            // The folder before goes first, and its thread with it.
            listing.reset();
            const std::string* path = nullptr;
            if (source.rompath) {
                listing = rompath.next(&path);
            } else if (nextRequired < required.size()) {
                path = &source.folders[nextRequired];
                listing = std::move(required[nextRequired++]);
            }
            if (!listing)
                break;
            const auto directory = std::make_shared<const std::string>(*path);
            keepTexts(romSets, directory);
            // Batch by batch while the host reads the next: the directory's
            // entries are the larger part of the scan's time at full scale.
            while (const std::shared_ptr<const DirectoryNames> names = listing->next()) {
                sets.clear();
                if (source.rompath) {
                    for (const DirectoryNames::Entry& e : names->entries)
                        if (e.exists)
                            if (const std::optional<std::string_view> set =
                                    mameRomSetName(names->name(e), e.isDirectory))
                                sets.push_back(*set);
                } else {
                    for (const DirectoryNames::Entry& e : names->entries)
                        if (const std::optional<std::string_view> set =
                                romSetName(names->name(e), e.isDirectory))
                            sets.push_back(*set);
                }
                // The sort reads the first bytes of each description while
                // the lookup has them at hand. With its room made first,
                // every set added has its key.
                sorted.reserve(romSets.entries.size() - firstNew + sets.size());
                // The sets' catalogue entries, looked up all at once: one by
                // one, each lookup would wait for memory. The answers come
                // in the listing's order, so the first of a name is taken.
                GameListAppender appender(romSets, sets.size());
                findGameByEachName(catalogue, sets, [&](std::size_t i, const GameEntry* known) {
                    const bool spelt = known != nullptr && known->name() == sets[i];
                    // MAME starts only the systems it lists, by the name it
                    // lists them under (the index matches any letter case),
                    // and takes the first set of a name it finds.
                    if (source.rompath) {
                        if (!spelt || taken[known->position])
                            return;
                        taken[known->position] = true;
                    }
                    const std::string_view name =
                        spelt ? known->name() : keptCopy(romSets, sets[i]);
                    const std::string_view description = known ? known->description() : name;
                    appender.add(name, description, *directory, true);
                    sorted.add(description);
                });
            }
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

    // Listing each settings folder once answers for every set without a
    // lock each; a link to nothing is listed too, but as an entry that
    // does not exist, as its lock would say. There are far fewer such
    // files than sets, so each file looks for its sets rather than each
    // set for its file.
    std::vector<bool> ownSettings;
    try {
        ownSettings.assign(added, false);
        const std::string_view ending = source.settingsEnding;
        for (const std::string& folder : source.settingsFolders) {
            const std::optional<DirectoryNames> files = listDirectoryNames(folder);
            if (!files)
                continue;
            for (const DirectoryNames::Entry& e : files->entries) {
                const std::string_view file = files->name(e);
                if (!e.exists || !file.ends_with(ending))
                    continue;
                if (source.rompath && (e.isDirectory || file.size() == ending.size()))
                    continue;
                const std::string_view set = file.substr(0, file.size() - ending.size());
                // The index matches names in any letter case; the file
                // system, byte for byte.
                for (const GameEntry* entry = findGameByName(romSets, set); entry;
                     entry = nextGameOfSameName(romSets, *entry))
                    if (entry->position >= firstNew && entry->position - firstNew < added &&
                        entry->name() == set)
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
            sorted.take([&](std::size_t i) { return setAt(i).description(); });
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
                row->sortKey = row->entry->description();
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
