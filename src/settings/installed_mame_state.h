// The installed MAME as the record holds it, meaningful when the record's
// emulator is the installed MAME (used when MAME: holds none of the
// executables xMAME.SDL, xNeoMAME.SDL, xCpMAME.SDL). Everything here comes from the program's own
// report (mame -showconfig) at start, except the choice of program.
#pragma once

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "host/installed_mame.h"
#include "host/start_gate.h"
#include "settings/emulator_options.h"
#include "settings/mame_ini.h"

struct InstalledMame {
    // The program named with --mame, before it is looked for.
    std::optional<std::string> programChoice;
    std::string program;          // host path of the program found
    std::string workingDirectory; // MAME: when one was named, else $HOME
    // MAME's report while it is being read (or the kept one, at once);
    // taken before the ROM scan.
    std::future<MameReport> pendingReport;
    // After a start from the kept report: MAME's own answer of this run,
    // asked in the background. The games are read again from it when it
    // differs from the report they were read with (reportTaken).
    std::shared_future<MameReport> laterReport;
    // Holds that ask back until the window lets it go (laterAnswerWait),
    // or the record goes. After laterReport, so that it goes first.
    GateHold laterHeld;
    std::string reportTaken;
    // The roms folder of a named MAME directory, scanned first.
    std::string romsFirst;
    // The first folder of the kept report's rompath, read ahead of the
    // scan while the game list loads; empty without a kept report.
    std::string romsAhead;

    // The directories of rompath (the named MAME directory's roms first
    // when rompath lacks it), inipath and snapshot_directory, as host paths
    // in MAME's order, and the snapname pattern.
    std::vector<std::string> romDirectories;
    std::vector<std::string> iniDirectories;
    std::vector<std::string> snapshotDirectories;
    std::string snapname;
    // Words added to every launch: "-rompath" with the directories scanned,
    // when the scan added a directory MAME's rompath does not have.
    std::vector<std::string> extraLaunchArguments;

    // The effect chooser's names: "none" and the PNG effects of artpath.
    std::vector<std::string> effects;

    // The mapped options as MAME reads them for every game (its report:
    // mame.ini and the files before it), key and value.
    std::vector<std::pair<std::string, std::string>> globalValues;
    // The option values the window was last given from MAME's own files
    // (the report, a game's ini files, a save), and the set whose files
    // they are (empty for the global ones): what differs from them is
    // what was changed in the window and not saved.
    EmulatorOptions readOptions;
    std::string readSet;
    // Where each of those values came from, as the gadgets' tooltips.
    std::vector<std::pair<int, std::string>> originTips;
    // The inipath MAME starts with before any mame.ini is read (its
    // report with -noreadconfig), once asked for.
    std::optional<std::string> builtinIniPath;
};
