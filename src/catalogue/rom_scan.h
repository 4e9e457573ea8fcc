// The scan of the ROM directory into romSets and availableList.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app_context.h"

// The set name of a directory entry, or nothing when it is no ROM set:
// a directory's whole name, or a file's name before its first dot when the
// text from that dot equals ".zip".
std::optional<std::string_view> romSetName(std::string_view entryName, bool isDirectory);

// Scans the directory (a program path such as "MAME:roms"). True when the
// whole directory was read; false after a failure it has reported.
bool scanRomDirectory(GameList& romSets, AppContext& context, std::string_view path);
