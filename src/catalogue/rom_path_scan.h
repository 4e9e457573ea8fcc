// The ROM sets of the installed MAME: every directory of its rompath, in
// order, and the screenshot of a set as MAME's own snapshots name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"

// The set name of a directory entry, or nothing when it is no ROM set: a
// directory's whole name, or a file's name before its first dot when the
// text from that dot is ".zip" or ".7z" (compareText).
std::optional<std::string_view> mameRomSetName(std::string_view entryName, bool isDirectory);

// Scans the directories (host paths) in order into romSets and
// availableList, named from the catalogue as the specified scan names
// them. A set found again, in a later directory or as a second entry
// (pacman/ beside pacman.zip), is the row it already has: MAME takes the
// first it finds. A directory that does not exist is passed over without
// a message. A set has its own settings when NAME.ini is in one of the
// ini directories. False after running out of memory (reported); the rows
// made before stay.
bool scanRomPath(GameList& romSets, const GameList& catalogue, RowList& availableList,
                 const std::vector<std::string>& romDirectories,
                 const std::vector<std::string>& iniDirectories);

// The picture of a set among MAME's snapshots, as the snapname option
// names them, from the first snapshot directory that has one:
// - "%g/%i": the directory NAME holds NNNN.png, the highest number being
//   the newest snapshot;
// - "%g": NAME.png.
// Otherwise, and when no directory has the picture, "MAME:NAME.png".
std::string mameSnapshotPath(const std::vector<std::string>& snapshotDirectories,
                             std::string_view snapname, std::string_view setName);
