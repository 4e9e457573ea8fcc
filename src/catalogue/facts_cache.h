// The facts of the sets asked of a MAME program, kept between runs in
// $XDG_CACHE_HOME/joylark/facts, so that only the first start waits for
// MAME's listing. The file belongs to one program file (its identity: path,
// inode, size, times) and holds every name that was asked of it, those
// MAME did not list among them, so that they are not asked again.
//
// Format, version 2, in the machine's own byte order (a cache is never
// moved between machines; a foreign one is just made again):
//   "joylark facts 2\n", a byte-order mark (uint32 0x01020304), the record
//   size, the number of records, the bytes of text, the identity, its path,
//   the records as they lie in memory, the texts, and a 64-bit checksum of
//   everything before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/machine_facts.h"
#include "host/file_identity.h"
#include "host/files.h"
#include "host/user_directories.h"

// $XDG_CACHE_HOME/joylark/facts (default ~/.cache/joylark/facts); empty
// when no absolute directory is known.
std::string factsCachePath(const EnvironmentLookup& environment);

// The bytes of a cache, and the table read back from them: nothing when
// they are cut, damaged, of another version or another machine, or of
// another program than `program`.
std::string encodeFactsCache(const FileIdentity& program, const FactsTable& table);
std::optional<FactsTable> decodeFactsCache(std::string_view bytes, const FileIdentity& program);

// The cache file read (nothing as above, or when there is none), and
// written in one step: a temporary file beside it, flushed and renamed
// over it, the directory made first. A failed write leaves the old file.
std::optional<FactsTable> loadFactsCache(const std::string& path, const FileIdentity& program);
WriteResult saveFactsCache(const std::string& path, const FileIdentity& program,
                           const FactsTable& table);
