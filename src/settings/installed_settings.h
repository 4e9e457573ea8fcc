// Settings, launch and listing on the installed MAME: its report read at
// start, mame.ini and NAME.ini in its inipath, its command line; the
// pieces of its emulator (installed_emulator.cpp). Each operation reports
// its own problems, as its counterpart on a MAME directory does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/installed_mame.h"
#include "settings/app_context.h"

// The message when MAME's report cannot be had.
inline constexpr const char* mameConfigurationError =
    "Error: Could not read the MAME configuration";
// The tooltip of a gadget that has no option of MAME's behind it.
inline constexpr const char* noMameOptionTip =
    "The installed MAME has no option for this: it is neither saved nor sent";
// The tooltip of a value changed in the window and not saved.
inline constexpr const char* changedOptionTip = "changed here: sent when MAME starts";

// The installed MAME looked for and its report started (findEmulator):
// with takeKeptReport, the kept report taken when its key holds.
InstalledMame prepareInstalledMame(const std::optional<std::string>& programChoice,
                                   bool takeKeptReport = false);

// Takes MAME's report into the record: the directories (rompath with
// romsFirst, the roms folder of a named MAME directory, before it when it
// lacks it and the folder exists), snapname, the effects, and the values
// of the mapped options (through the settings reader's rules, so the
// gadgets follow while the window is open).
void takeMameConfig(AppContext& context, const MameConfig& config, const std::string& romsFirst,
                    const EnvironmentLookup& environment);
// The folders the scan reads, as takeMameConfig takes them: MAME's rompath
// as host paths, romsFirst before them when they lack it and it exists
// (*added tells).
std::vector<std::string> mameRomFolders(const MameConfig& config, const std::string& romsFirst,
                                        const std::string& workingDirectory,
                                        const EnvironmentLookup& environment,
                                        bool* added = nullptr);

// Asks MAME for its report and takes it (Load Prefs); shows the error
// above when there is none. False then.
bool reloadMameConfig(AppContext& context);

// Save Prefs: the mapped options into mame.ini in the first inipath
// directory, in place; a missing one is made from MAME's report first,
// so the file MAME reads keeps every setting it had.
void saveMameIni(AppContext& context);

// The directory files are saved in: the first of inipath, made when it
// is missing (~/.mame before MAME has written anything).
std::optional<std::string> mameSaveDirectory(const AppContext& context);

// NAME.ini in the first inipath directory (empty without one): read into
// the option values (kept as the file saved next; no file changes
// nothing), and saved from them with its other lines kept. A set has its
// own settings while any inipath directory has its NAME.ini.
std::string mameGameIniPath(const AppContext& context, std::string_view setName);
void readMameGameIni(AppContext& context, std::string_view setName);
void writeMameGameIni(AppContext& context, std::string_view setName);
bool hasMameGameIni(const AppContext& context, std::string_view setName);
// The facts tell a set's layers (vertical.ini, source/DRIVER.ini, the
// parent's ini): a set's values shown and not changed are read again.
void mameFactsTaken(AppContext& context);
// The gadgets' tooltips: where each value came from, or for one changed in
// the window and not saved, that the launch sends it.
void showMameOrigins(AppContext& context);

// The launch's argument vector: "PROGRAM NAME" and the mapped options.
std::vector<std::string> mameLaunchArgumentsFor(const AppContext& context, const GameEntry& game);

// "PROGRAM -listfull" into MAME:gamelist under the listing's status window,
// replaced only by a whole listing. False when MAME: does not exist.
bool createMameGameList(AppContext& context);
// True when MAME:gamelist is missing, does not read as a whole listing,
// or was made by another program than the one here now (its inode, size,
// mtime or ctime differ: an upgrade lists other games). The identity
// listed is kept in MAME:gamelist.program.
bool mameGameListOutdated(const AppContext& context);
