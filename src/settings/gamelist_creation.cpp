// The gamelist made by the emulator's listing.
#include "settings/gamelist_creation.h"

#include <optional>
#include <string>

#include "host/assigns.h"
#include "host/command_output.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/executables.h"

bool createGameListFile(AppContext& context) {
    if (!lockPath("MAME:"))
        return false;
    const std::optional<std::string> mameDirectory = resolvePath("MAME:");
    const std::optional<std::string> program = resolvePath(executableOf(ExecutableMame).path);
    if (!mameDirectory || !program)
        return false;

    StatusWindow status("Please wait while creating game list file");
    // A listing that failed, was cut or was killed part-way leaves the old
    // gamelist (or none) as it was; the outcome is not reported.
    replaceFileWithCommandOutput(
        {*program, "-lf"}, *mameDirectory, "MAME:gamelist",
        [&context](std::string_view bytes) { context.screen->consoleOutput(bytes); });
    return true;
}
