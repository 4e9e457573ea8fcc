// The scan of the ROM folders into romSets and the available list, the
// sets named from the catalogue: one ROM directory, or MAME's rompath.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"
#include "host/files.h"

// The set name of a directory entry, or nothing when it is no ROM set:
// a directory's whole name, or a file's name before its first dot when the
// text from that dot equals ".zip".
std::optional<std::string_view> romSetName(std::string_view entryName, bool isDirectory);
// The same on MAME's rompath, where the text from that dot is ".zip" or
// ".7z" in these letters, as MAME opens them.
std::optional<std::string_view> mameRomSetName(std::string_view entryName, bool isDirectory);

// A ROM directory opened before its scan, so that the host reads its
// entries while the steps before the scan run. No listing when it could
// not be opened then: its scan then examines and opens the directory
// itself, and tells what fails in its own step.
struct RomDirectoryAhead {
    std::string path;
    std::unique_ptr<DirectoryReader> listing;
};
// How many threads read a large directory ahead: two, each a half at once
// where the host allows it, when the processors are the reading's alone
// (the headless listing); one beside the window's start, whose thread, X
// server and window manager want the processors while the window library
// loads and the display opens.
enum class ReadersAhead { Two, One };
// Tells nothing, whatever fails.
RomDirectoryAhead openRomDirectoryAhead(std::string_view path,
                                        ReadersAhead readers = ReadersAhead::Two);

// What one scan reads. A MAME directory has one ROM directory ("MAME:roms")
// and its per-game files in "MAME:rc"; the installed MAME has its rompath
// and its inipath. The scan is the same; these are its differences.
struct RomScanSource {
    // The ROM folders in order, as program paths ("MAME:roms") or host paths.
    std::vector<std::string> folders;
    // False: each folder is a ROM directory that must be there. A folder
    // that cannot be read is told ("Error: Could not open directory
    // MAME:roms") and ends the scan; a set is a directory or a ".zip"
    // (romSetName), and every entry that is a set is a row.
    // True: the folders are MAME's rompath, read by MAME's rules. A folder
    // that is not there is passed over without a message, and a folder
    // named twice is read once; a set is a directory, a ".zip" or a ".7z"
    // (mameRomSetName), a link to nothing is none, and a set found again
    // (in a later folder, or pacman/ beside pacman.zip) is the row it
    // already has, since MAME takes the first it finds. Only a set the
    // catalogue (MAME's listing) names, byte for byte, is a row: MAME
    // finds neither GALAGA.zip nor Galaga/ for galaga, and starts no
    // name it does not list. Each folder is read
    // by a thread of its own ahead of its turn, at most two at once:
    // reading one is mostly waiting for the file system.
    bool rompath = false;
    // A set has its own settings when one of these folders holds an entry
    // named after it with this ending ("pacmanrc", "pacman.ini"). On a
    // rompath only a file counts, as MAME reads only files; otherwise
    // whatever a lock finds, a directory too. The file system matches the
    // names byte for byte.
    std::vector<std::string> settingsFolders;
    std::string settingsEnding;
};

// Scans the folders into romSets and the available list (rows in sort-key
// order), each set named from the catalogue (its set name when the
// catalogue lacks it). `ahead` is a listing opened ahead for a folder of
// that path (taken when it matches). True when everything was read;
// false after a failure it has reported; the rows made before stay.
bool scanRomFolders(GameList& romSets, const GameList& catalogue, RowList& available,
                    const RomScanSource& source, RomDirectoryAhead* ahead = nullptr);
