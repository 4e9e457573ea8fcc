// The installed MAME's ROM sets across its rompath, and its snapshots.
#include "catalogue/rom_path_scan.h"

#include <future>
#include <new>
#include <string>

#include "host/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"

namespace {

// Set names hashed and compared as compareText compares them, so that two
// spellings that compare equal are one set.
struct FoldedHash {
    std::size_t operator()(std::string_view name) const noexcept {
        std::size_t hash = 14695981039346656037ull;
        for (const char c : name) {
            const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
        }
        return hash;
    }
};

// The set names taken so far: open addressing in one array, since a node
// per name would cost an allocation for each of 45,000 sets. An empty
// view marks a free slot; an empty set name (a file named ".zip") is kept
// apart.
class SeenNames {
  public:
    // Room for that many more names, the table at most half full.
    void reserve(std::size_t more) {
        std::size_t size = 16;
        while (size < 2 * (count_ + more))
            size *= 2;
        if (size <= slots_.size())
            return;
        std::vector<std::string_view> old(size);
        old.swap(slots_);
        count_ = 0;
        for (const std::string_view name : old)
            if (!name.empty())
                insert(name);
    }
    // True when the name was not there yet.
    bool insert(std::string_view name) {
        if (name.empty()) {
            const bool first = !emptyTaken_;
            emptyTaken_ = true;
            return first;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = FoldedHash{}(name)&mask;; at = (at + 1) & mask) {
            if (slots_[at].empty()) {
                slots_[at] = name;
                ++count_;
                return true;
            }
            if (equalText(slots_[at], name))
                return false;
        }
    }

  private:
    std::vector<std::string_view> slots_;
    std::size_t count_ = 0;
    bool emptyTaken_ = false;
};

bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Compares two digit strings by their numbers, however long.
bool numberBelow(std::string_view a, std::string_view b) {
    const auto strip = [](std::string_view s) {
        while (s.size() > 1 && s.front() == '0')
            s.remove_prefix(1);
        return s;
    };
    a = strip(a);
    b = strip(b);
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The newest of NAME/NNNN.png: the file with the highest number.
std::optional<std::string> newestSnapshot(const std::string& setDirectory) {
    const std::optional<std::vector<DirectoryEntry>> listing = listDirectory(setDirectory);
    if (!listing)
        return std::nullopt;
    std::optional<std::string_view> best;
    for (const DirectoryEntry& entry : *listing) {
        const std::string_view name = entry.name;
        if (entry.isDirectory || !entry.exists || !name.ends_with(".png"))
            continue;
        const std::string_view number = name.substr(0, name.size() - 4);
        if (isDigits(number) && (!best || numberBelow(*best, number)))
            best = number;
    }
    if (!best)
        return std::nullopt;
    return setDirectory + "/" + std::string(*best) + ".png";
}

} // namespace

std::optional<std::string_view> mameRomSetName(std::string_view entryName, bool isDirectory) {
    if (isDirectory)
        return entryName;
    const std::size_t dot = entryName.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view ending = entryName.substr(dot);
    if (!equalText(ending, ".zip") && !equalText(ending, ".7z"))
        return std::nullopt;
    return entryName.substr(0, dot);
}

bool scanRomPath(GameList& romSets, const GameList& catalogue, RowList& availableList,
                 const std::vector<std::string>& romDirectories,
                 const std::vector<std::string>& iniDirectories) {
    std::vector<std::unique_ptr<RomListNode>> rows;
    const char* memoryMessage = "Error: Out of memory!";
    bool whole = true;
    const std::size_t firstNew = romSets.entries.size();
    try {
        // As the specified scan does: names stay in the listings' buffers,
        // descriptions in the catalogue's, each directory's path once;
        // romSets keeps all of them.
        keepTextsOf(romSets, catalogue);
        SeenNames seen;
        struct Found {
            std::string_view name;
            std::string_view description;
            std::string_view directory;
        };
        std::vector<Found> entries;
        // Each directory is read by a thread of its own: reading one is
        // mostly waiting for the file system, and the next can be read
        // meanwhile. The sets are then taken in rompath order.
        std::vector<std::future<std::optional<DirectoryNames>>> listings;
        listings.reserve(romDirectories.size());
        for (const std::string& path : romDirectories)
            listings.push_back(std::async(std::launch::async, [&path] {
                return examinePath(path) == EntryKind::Directory ? listDirectoryNames(path)
                                                                 : std::nullopt;
            }));
        for (std::size_t d = 0; d < romDirectories.size(); ++d) {
            const std::string& path = romDirectories[d];
            std::optional<DirectoryNames> listing = listings[d].get();
            if (!listing)
                continue;
            const auto names = std::make_shared<const DirectoryNames>(std::move(*listing));
            const auto directory = std::make_shared<const std::string>(path);
            keepTexts(romSets, names);
            keepTexts(romSets, directory);

            std::vector<std::string_view> sets;
            sets.reserve(names->entries.size());
            seen.reserve(names->entries.size());
            for (const DirectoryNames::Entry& e : names->entries) {
                if (!e.exists)
                    continue;
                const std::optional<std::string_view> set =
                    mameRomSetName(names->name(e), e.isDirectory);
                if (set && seen.insert(*set))
                    sets.push_back(*set);
            }
            const std::vector<const GameEntry*> known = findGameByEachName(catalogue, sets);
            entries.reserve(entries.size() + sets.size());
            for (std::size_t i = 0; i < sets.size(); ++i)
                entries.push_back(
                    {sets[i], known[i] ? known[i]->description : sets[i], *directory});
        }
        {
            GameListAppender appender(romSets, entries.size());
            for (const Found& found : entries)
                appender.add(found.name, found.description, found.directory, true);
        }

        memoryMessage = "Error: Not enough memory";
        rows.reserve(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const GameEntry& entry = romSets.entries[firstNew + i];
            auto row = std::make_unique<RomListNode>();
            row->entry = &entry;
            row->sortKey = entry.description;
            rows.push_back(std::move(row));
        }

        // NAME.ini in any ini directory marks the set: far fewer files than
        // sets, so each file looks for its set. The file system matches
        // names byte for byte.
        memoryMessage = "Error: Out of memory!";
        for (const std::string& path : iniDirectories) {
            const std::optional<DirectoryNames> ini = listDirectoryNames(path);
            if (!ini)
                continue;
            for (const DirectoryNames::Entry& e : ini->entries) {
                const std::string_view file = ini->name(e);
                if (!e.exists || e.isDirectory || file.size() <= 4 || !file.ends_with(".ini"))
                    continue;
                const std::string_view set = file.substr(0, file.size() - 4);
                for (const GameEntry* entry : findGamesByName(romSets, set))
                    if (entry->position >= firstNew && entry->position - firstNew < rows.size() &&
                        entry->name == set)
                        rows[entry->position - firstNew]->marks[2] = CellImage::PrefsSmall;
            }
        }
    } catch (const std::bad_alloc&) {
        showMessage(memoryMessage);
        whole = false;
    }
    try {
        insertSortedAll(availableList, std::move(rows));
    } catch (const std::bad_alloc&) {
        if (whole)
            showMessage("Error: Not enough memory");
        whole = false;
    }
    return whole;
}

std::string mameSnapshotPath(const std::vector<std::string>& snapshotDirectories,
                             std::string_view snapname, std::string_view setName) {
    const std::string set(setName);
    if (snapname == "%g/%i" || snapname == "%g") {
        for (const std::string& directory : snapshotDirectories) {
            if (snapname == "%g") {
                std::string path = directory + "/" + set + ".png";
                if (canOpenForReading(path))
                    return path;
            } else if (std::optional<std::string> path = newestSnapshot(directory + "/" + set)) {
                return *path;
            }
        }
    }
    return "MAME:" + set + ".png";
}
