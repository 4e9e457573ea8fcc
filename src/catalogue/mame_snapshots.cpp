// The installed MAME's snapshots.
#include "catalogue/mame_snapshots.h"

#include <optional>

#include "host/files.h"

namespace {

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
