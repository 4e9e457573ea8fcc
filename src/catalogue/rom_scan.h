// The scan of the ROM directory into romSets and the available list, the
// sets named from the catalogue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"

// The set name of a directory entry, or nothing when it is no ROM set:
// a directory's whole name, or a file's name before its first dot when the
// text from that dot equals ".zip".
std::optional<std::string_view> romSetName(std::string_view entryName, bool isDirectory);

// Scans the directory (a program path such as "MAME:roms"). True when the
// whole directory was read; false after a failure it has reported.
bool scanRomDirectory(GameList& romSets, const GameList& catalogue, RowList& available,
                      std::string_view path);
