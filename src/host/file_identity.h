// What tells one version of a file from the next without reading it: its
// inode, size and times. A program upgraded in place, or replaced by a new
// file, gives a different identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct FileIdentity {
    std::string path; // as asked, a host path
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    std::int64_t mtimeNanoseconds = 0;
    std::int64_t ctimeSeconds = 0;
    std::int64_t ctimeNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file a host path names (links followed); nothing
// when it cannot be examined.
std::optional<FileIdentity> identifyFile(std::string_view path);
