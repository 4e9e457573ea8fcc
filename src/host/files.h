// Files and directories, addressed by program paths (see assigns.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EntryKind { Missing, File, Directory };

// True when the file can be opened for reading (it is closed again at once).
bool canOpenForReading(std::string_view path);

// A lock succeeds when the path exists, file or directory; examining it
// tells which. Missing covers an unset assign as well.
EntryKind examinePath(std::string_view path);
inline bool lockPath(std::string_view path) {
    return examinePath(path) != EntryKind::Missing;
}

struct DirectoryEntry {
    std::string name; // byte for byte as the host gives it
    bool isDirectory; // symbolic links count as what they point at
    // False for a symbolic link to nothing (or an entry gone by the time it
    // was examined): what a lock of the entry would say, without one each.
    bool exists = true;
};
// Every entry but "." and "..", in the host's order; nothing when the
// directory cannot be opened.
std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path);

bool makeDirectory(std::string_view path);
// Makes every missing directory of the path, the last one included, with
// the given permissions (less the umask); true when the path then names a
// directory.
bool makeDirectories(std::string_view path, unsigned mode);
bool deleteFile(std::string_view path);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(std::string_view path);

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Replaces the file atomically: a temporary file in the same directory,
// written, flushed to disk and renamed over the old one. On any failure
// the old file stays as it was and the temporary file is removed.
// CannotCreate: the temporary file could not be created (missing or
// protected directory, unset assign); WriteFailed: it was created but
// writing, flushing or renaming failed.
WriteResult replaceFileAtomically(std::string_view path, std::string_view bytes);
