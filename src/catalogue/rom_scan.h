// The scan of the ROM directory into romSets and the available list, the
// sets named from the catalogue.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"
#include "host/files.h"

// The set name of a directory entry, or nothing when it is no ROM set:
// a directory's whole name, or a file's name before its first dot when the
// text from that dot equals ".zip".
std::optional<std::string_view> romSetName(std::string_view entryName, bool isDirectory);

// A ROM directory opened before its scan, so that the host reads its
// entries while the steps before the scan run. No listing when it could
// not be opened then: its scan then examines and opens the directory
// itself, and tells what fails in its own step.
struct RomDirectoryAhead {
    std::string path;
    std::unique_ptr<DirectoryReader> listing;
};
// Tells nothing, whatever fails.
RomDirectoryAhead openRomDirectoryAhead(std::string_view path);

// Scans the directory (a program path such as "MAME:roms"), with the
// listing opened ahead for that path when there is one. True when the
// whole directory was read; false after a failure it has reported.
bool scanRomDirectory(GameList& romSets, const GameList& catalogue, RowList& available,
                      std::string_view path, RomDirectoryAhead* ahead = nullptr);
