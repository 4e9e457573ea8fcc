// Settings, launch and listing on the installed MAME: its report read at
// start, mame.ini and NAME.ini in its inipath, its command line. Each
// operation reports its own problems, as its specified counterpart does.
#pragma once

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

// Takes MAME's report into the record: the directories (rompath with
// romsFirst, the roms folder of a named MAME directory, before it when it
// lacks it and the folder exists), snapname, the effects, and the values
// of the mapped options (through the settings reader's rules, so the
// gadgets follow while the window is open).
void takeMameConfig(AppContext& context, const MameConfig& config, const std::string& romsFirst,
                    const EnvironmentLookup& environment);

// The window on the installed MAME, through the screen port: the effect
// chooser's labels, the frameskip number's range (1 to 10), and the
// gadgets with no option of MAME's behind them disabled with a tooltip.
void showInstalledMameGadgets(AppContext& context);

// Asks MAME for its report and takes it (Load Prefs); shows the error
// above when there is none. False then.
bool reloadMameConfig(AppContext& context);

// Save Prefs: the mapped options into mame.ini in the first inipath
// directory, in place; a missing one is made from MAME's report first,
// so the file MAME reads keeps every setting it had.
void saveMameIni(AppContext& context);

// NAME.ini in the first inipath directory: read into the option values,
// saved from them (its other lines kept), deleted. The own-settings mark
// follows a save, and a delete that leaves no NAME.ini in any inipath
// directory.
std::string mameGameIniPath(const AppContext& context, std::string_view setName);
void loadMameGameSettings(AppContext& context, std::string_view setName);
void saveMameGameSettings(AppContext& context, std::string_view setName);
void deleteMameGameSettings(AppContext& context, std::string_view setName);

// The launch's argument vector: "PROGRAM NAME" and the mapped options.
std::vector<std::string> mameLaunchArgumentsFor(const AppContext& context, const GameEntry& game);

// The screenshot path of a set (mameSnapshotPath over the record).
std::string mameScreenshotPath(const AppContext& context, std::string_view setName);

// "PROGRAM -listfull" into MAME:gamelist under the listing's status window,
// replaced only by a whole listing. False when MAME: does not exist.
bool createMameGameList(AppContext& context);
// True when MAME:gamelist is missing or older than the MAME program (an
// upgrade lists other games).
bool mameGameListOutdated(const AppContext& context);
