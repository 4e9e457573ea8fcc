// The installed MAME's snapshots.
#include "catalogue/mame_snapshots.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/file_identity.h"
#include "host/files.h"

namespace {

// A number as MAME's %i writes it: four digits, zero-padded, or more
// without a leading zero once past 9999.
bool isSnapshotNumber(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return text.size() == 4 || (text.size() > 4 && text.front() != '0');
}

// Whether a name is one a pattern component gives, each %i any number.
bool componentMatches(std::string_view pattern, std::string_view name) {
    const std::size_t at = pattern.find("%i");
    if (at == std::string_view::npos)
        return pattern == name;
    if (!name.starts_with(pattern.substr(0, at)))
        return false;
    name.remove_prefix(at);
    pattern.remove_prefix(at + 2);
    for (std::size_t digits = 4; digits <= name.size(); ++digits)
        if (isSnapshotNumber(name.substr(0, digits)) &&
            componentMatches(pattern, name.substr(digits)))
            return true;
    return false;
}

// Every file under directory that the pattern's components, from the
// k-th on, name.
void collectSnapshots(const std::string& directory, const std::vector<std::string>& parts,
                      std::size_t k, std::vector<std::string>& found) {
    const std::string& part = parts[k];
    const bool last = k + 1 == parts.size();
    if (part.find("%i") == std::string::npos) {
        const std::string path = directory + "/" + part;
        if (!last)
            collectSnapshots(path, parts, k + 1, found);
        else if (examinePath(path) == EntryKind::File)
            found.push_back(path);
        return;
    }
    const std::optional<std::vector<DirectoryEntry>> listing = listDirectory(directory);
    if (!listing)
        return;
    for (const DirectoryEntry& entry : *listing) {
        if (!entry.exists || entry.isDirectory == last || !componentMatches(part, entry.name))
            continue;
        const std::string path = directory + "/" + entry.name;
        if (last)
            found.push_back(path);
        else
            collectSnapshots(path, parts, k + 1, found);
    }
}

// The components of the file MAME writes for a set: snapname with %g the
// set's name, ".png" added, split at '/'. Nothing for a pattern with
// other % codes, or one that leaves its directory.
std::optional<std::vector<std::string>> snapshotParts(std::string_view snapname,
                                                      std::string_view setName) {
    std::string path;
    for (std::size_t i = 0; i < snapname.size(); ++i) {
        if (snapname[i] != '%') {
            path += snapname[i];
        } else if (snapname.substr(i, 2) == "%g") {
            path += setName;
            ++i;
        } else if (snapname.substr(i, 2) == "%i") {
            path += "%i";
            ++i;
        } else {
            return std::nullopt;
        }
    }
    if (path.empty())
        return std::nullopt;
    path += ".png";
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The newest file: the latest change, and of two changed at once the
// higher number (the longer name, then the later one).
bool newer(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> x = identifyFile(a);
    const std::optional<FileIdentity> y = identifyFile(b);
    const auto time = [](const std::optional<FileIdentity>& f) {
        return f ? std::pair{f->mtimeSeconds, f->mtimeNanoseconds}
                 : std::pair<std::int64_t, std::int64_t>{};
    };
    if (time(x) != time(y))
        return time(x) > time(y);
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

} // namespace

std::string mameSnapshotPath(const std::vector<std::string>& snapshotDirectories,
                             std::string_view snapname, std::string_view setName) {
    const std::string set(setName);
    if (const auto parts = snapshotParts(snapname, setName)) {
        for (const std::string& directory : snapshotDirectories) {
            std::vector<std::string> found;
            collectSnapshots(directory, *parts, 0, found);
            if (found.empty())
                continue;
            std::string best = found.front();
            for (const std::string& path : found)
                if (newer(path, best))
                    best = path;
            return best;
        }
    }
    return "MAME:" + set + ".png";
}
