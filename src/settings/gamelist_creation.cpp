// The gamelist made by the emulator's listing.
#include "settings/gamelist_creation.h"

#include <optional>
#include <string>

#include "host/assigns.h"
#include "host/files.h"
#include "settings/executables.h"
#include "settings/game_listing.h"

bool createGameListFile(AppContext& context) {
    if (!lockPath("MAME:"))
        return false;
    const std::optional<std::string> mameDirectory = resolvePath("MAME:");
    const std::optional<std::string> program = resolvePath(executableOf(ExecutableMame).path);
    // Either optional may be empty, and both are dereferenced below, so an unresolved path ends
    // here before anything runs.
    if (!mameDirectory || !program)
        return false;

    runGameListing(context, {*program, "-lf"}, *mameDirectory);
    // True means only that the listing was attempted: runGameListing's result is dropped, so a
    // cancelled or failed run also returns true, with the old gamelist kept.
    return true;
}
