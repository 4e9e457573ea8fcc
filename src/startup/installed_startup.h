// The start-up steps on the installed MAME, taken when MAME: holds none of
// the specified executables.
#pragma once

#include <optional>
#include <string>

#include "settings/app_context.h"

// True when MAME: holds one of xMAME.SDL, xNeoMAME.SDL, xCpMAME.SDL: then
// everything is as the specified layout has it.
bool specifiedExecutablePresent();

// The installed MAME looked for and its report started: the program
// (--mame, JOYLARK_MAME, "mame" on PATH; program stays empty when there is
// none), MAME: made Joylark's data directory when no MAME directory is
// named, the working directory. The entry calls it before the display
// opens, so that MAME's report comes in while Qt starts; start-up takes
// the result with the start arguments.
InstalledMame prepareInstalledMame(const std::optional<std::string>& programChoice);

// Step 5 on the installed MAME: prepareInstalledMame, unless the entry has
// done it. False after "Error: No MAME executable found" (with one line on
// standard error on how to name the directory or the program).
bool startInstalledMame(AppContext& context);

// MAME's report, waited for and taken into the record (directories,
// option values). False after "Error: Could not read the MAME
// configuration". Nothing to do when no report is pending.
bool takeInstalledMameConfig(AppContext& context);

// Step 9: MAME's report taken, then every rompath directory. False after
// the report's error, or "Error: No ROMs found in MAME:roms" with the
// directories named on standard error.
bool scanInstalledRoms(AppContext& context);
