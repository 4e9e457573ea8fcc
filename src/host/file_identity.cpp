// File identities from stat.
#include "host/file_identity.h"

#include <sys/stat.h>

// Fills an identity from a single stat call, so its times and size come from one look at the file.
std::optional<FileIdentity> identifyFile(std::string_view path) {
    const std::string p(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.path = p;
    id.inode = st.st_ino;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.mtimeSeconds = st.st_mtim.tv_sec;
    id.mtimeNanoseconds = st.st_mtim.tv_nsec;
    // Setting mtime back after a same-size rewrite still updates ctime, which reveals the change.
    id.ctimeSeconds = st.st_ctim.tv_sec;
    id.ctimeNanoseconds = st.st_ctim.tv_nsec;
    return id;
}
