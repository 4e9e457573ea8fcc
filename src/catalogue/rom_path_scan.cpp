// The installed MAME's ROM sets across its rompath, and its snapshots.
#include "catalogue/rom_path_scan.h"

#include <new>
#include <string>
#include <unordered_set>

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
struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        return equalText(a, b);
    }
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
    const char* memoryMessage = "Error: Not enough memory";
    bool whole = true;
    try {
        // The names below are views of the listings, which live to the end.
        std::vector<std::vector<DirectoryEntry>> listings;
        listings.reserve(iniDirectories.size() + romDirectories.size());

        // NAME.ini in any ini directory: each directory listed once rather
        // than a lookup per set.
        std::unordered_set<std::string_view> ownSettings;
        for (const std::string& directory : iniDirectories)
            if (auto listing = listDirectory(directory)) {
                listings.push_back(std::move(*listing));
                for (const DirectoryEntry& e : listings.back())
                    if (e.exists && !e.isDirectory && e.name.size() > 4 &&
                        std::string_view(e.name).ends_with(".ini"))
                        ownSettings.insert(std::string_view(e.name).substr(0, e.name.size() - 4));
            }

        std::unordered_set<std::string_view, FoldedHash, FoldedEqual> seen;
        for (const std::string& directory : romDirectories) {
            if (examinePath(directory) != EntryKind::Directory)
                continue;
            std::optional<std::vector<DirectoryEntry>> listing = listDirectory(directory);
            if (!listing)
                continue;
            listings.push_back(std::move(*listing));
            const std::vector<DirectoryEntry>& entries = listings.back();
            seen.reserve(seen.size() + entries.size());
            std::vector<std::string_view> sets;
            sets.reserve(entries.size());
            for (const DirectoryEntry& e : entries) {
                if (!e.exists)
                    continue;
                const std::optional<std::string_view> set = mameRomSetName(e.name, e.isDirectory);
                if (set && seen.insert(*set).second)
                    sets.push_back(*set);
            }
            const std::vector<const GameEntry*> known = findGameByEachName(catalogue, sets);
            rows.reserve(rows.size() + sets.size());
            for (std::size_t i = 0; i < sets.size(); ++i) {
                const std::string_view set = sets[i];
                memoryMessage = "Error: Out of memory!";
                const GameEntry& entry = appendGameEntry(
                    romSets, set, known[i] ? known[i]->description : set, directory);
                memoryMessage = "Error: Not enough memory";
                auto row = std::make_unique<RomListNode>();
                row->entry = &entry;
                row->sortKey = entry.description;
                if (ownSettings.contains(set))
                    row->marks[2] = CellImage::PrefsSmall;
                rows.push_back(std::move(row));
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
