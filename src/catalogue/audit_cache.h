// MAME's audit of the sets, kept between runs in
// $XDG_CACHE_HOME/joylark/audit, so that a start checks again only the
// sets whose files changed. The file belongs to one program file (its
// identity: path, inode, size, times): another MAME may judge the same
// files otherwise. Each set keeps the key of its files and its parent's
// and BIOS's (set_files.h) it was checked with.
//
// Format, version 1, text, one record a line, fields split by tabs (a tab
// or line end in a text is made a space):
//   joylark audit 1
//   program PATH INODE SIZE MTIME MTIME_NS CTIME CTIME_NS
//   set NAME KEY(hex) STATUS MISSING WRONG OTHER     (status: good best bad notfound)
//   file PROBLEM NAME FROM SAID                      (problem: missing checksum length other)
//   end SETS CHECKSUM(hex)
// A file cut, changed or of another program is no cache.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/set_audit.h"
#include "host/file_identity.h"
#include "host/files.h"
#include "host/user_directories.h"

// $XDG_CACHE_HOME/joylark/audit; empty when no absolute directory is known.
std::string auditCachePath(const EnvironmentLookup& environment);

std::string encodeAuditCache(const FileIdentity& program, const AuditTable& table);
std::optional<AuditTable> decodeAuditCache(std::string_view bytes, const FileIdentity& program);

// Read whole (nothing when missing or no cache of this program), and
// written in one step, its directory made first.
std::optional<AuditTable> loadAuditCache(const std::string& path, const FileIdentity& program);
WriteResult saveAuditCache(const std::string& path, const FileIdentity& program,
                           const AuditTable& table);
