// The identity of a set's files from stat alone.
#include "catalogue/set_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// FNV-1a over bytes, then mixed: not for enemies, only to tell a changed
// file from the same one.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(std::string_view b) {
        for (unsigned char c : b)
            h = (h ^ c) * 0x100000001b3ull;
    }
    // Eight bytes go in, lowest first, whatever the value: 258 feeds 2, 1 and six zeros. The key
    // is thus the same on machines of either byte order.
    void number(std::uint64_t n) {
        for (int i = 0; i < 8; ++i, n >>= 8)
            h = (h ^ (n & 0xff)) * 0x100000001b3ull;
    }
    void entry(std::string_view folder, std::string_view name, const struct stat& st) {
        bytes(folder);
        bytes("/");
        bytes(name);
        number(static_cast<std::uint64_t>(st.st_size));
        number(static_cast<std::uint64_t>(st.st_mtim.tv_sec));
        number(static_cast<std::uint64_t>(st.st_mtim.tv_nsec));
        number(S_ISDIR(st.st_mode) ? 1 : 0);
    }
};

// A set's directory: its files, in name order, one level down (MAME reads
// a set's files there and in its folders by their names).
void hashDirectory(Hasher& hasher, int dirFd, const std::string& path, const std::string& name) {
    // Opened relative to the rompath folder's descriptor; path serves only as text for the hash.
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir closes it; only after a failure is it closed by
    // hand.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    // readdir promises no order and the hash depends on order, so without the sort an unchanged
    // directory could give another key.
    std::sort(names.begin(), names.end());
    const std::string folder = path + "/" + name;
    for (const std::string& n : names) {
        // Flag 0 follows symbolic links, so a link counts by its target's size and time, and a
        // dangling one is left out. A folder in here adds its own entry but is not entered.
        struct stat st {};
        if (::fstatat(::dirfd(dir), n.c_str(), &st, 0) == 0)
            hasher.entry(folder, n, st);
    }
    ::closedir(dir);
}

} // namespace

RomFolders::RomFolders(const std::vector<std::string>& folders) {
    for (const std::string& path : folders) {
        // A failed open is stored as -1, which keeps fds_ and paths_ matched by index.
        fds_.push_back(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        paths_.push_back(path);
    }
}

RomFolders::~RomFolders() {
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}

std::uint64_t RomFolders::keyOf(std::string_view name) const {
    if (name.empty() || name.find('/') != std::string_view::npos)
        return 0;
    Hasher hasher;
    bool any = false;
    std::string entry;
    for (std::size_t i = 0; i < fds_.size(); ++i) {
        if (fds_[i] < 0)
            continue;
        for (const std::string_view ending : {".zip", ".7z", ""}) {
            entry.assign(name);
            entry.append(ending);
            struct stat st {};
            if (::fstatat(fds_[i], entry.c_str(), &st, 0) != 0)
                continue;
            any = true;
            hasher.entry(paths_[i], entry, st);
            if (S_ISDIR(st.st_mode))
                hashDirectory(hasher, fds_[i], paths_[i], entry);
        }
    }
    // 0 is kept for "no entry found", so a hash that comes out as 0 is given as 1.
    return any ? (hasher.h == 0 ? 1 : hasher.h) : 0;
}

// A key of 0 is folded in too, so {5, 0} and {5} differ; an empty list gives the hasher's start
// value, not 0.
std::uint64_t combineFilesKeys(const std::vector<std::uint64_t>& keys) {
    Hasher hasher;
    for (std::uint64_t k : keys)
        hasher.number(k);
    return hasher.h;
}
