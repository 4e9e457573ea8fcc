// The details of the failures that come from looking for something.
#include "settings/search_details.h"

#include "host/files.h"

// Builds the explanatory text that goes below a not-found message. Both functions assemble a
// string from what the caller passes in; the only look at the disk is the directory test in
// romSearchDetails, so its marks tell how things stand at the time of the call, not when the
// search ran.
std::string noMameDetails(const std::optional<std::string>& programChoice, const char* named,
                          const char* pathVariable) {
    std::string wanted = "mame";
    std::string by;
    // programChoice wins even when it holds an empty string, while an empty named counts as unset
    // and leaves "mame" without a note on who named it.
    if (programChoice) {
        wanted = *programChoice;
        by = " (named by --mame)";
    } else if (named != nullptr && *named != '\0') {
        wanted = named;
        by = " (named by JOYLARK_MAME)";
    }
    std::string details;
    // A name with a slash is a path, so PATH is left out: "./mame" from programChoice gives
    // "Looked for ./mame (named by --mame): no such program."
    if (wanted.find('/') != std::string::npos)
        details = "Looked for " + wanted + by + ": no such program.\n";
    else
        details = "Looked for " + wanted + by + " in PATH: " +
                  (pathVariable != nullptr && *pathVariable != '\0' ? pathVariable : "(empty)") +
                  ".\n";
    details += "Name the MAME program with --mame PROGRAM or JOYLARK_MAME (Debian installs it as "
               "/usr/games/mame), or a MAME directory with its own xMAME.SDL with "
               "--mame-dir DIR, JOYLARK_MAME_DIR or MAMEDIR=DIR in the tool types file.";
    return details;
}

std::string romSearchDetails(std::string_view program,
                             const std::vector<std::string>& directories) {
    std::string details = "Looked in the rompath of " + std::string(program) + ":";
    if (directories.empty())
        details += " (no directory)";
    for (const std::string& directory : directories) {
        details += "\n  " + directory;
        if (examinePath(directory) != EntryKind::Directory)
            details += " (missing)";
    }
    details += "\nA set is a directory, a .zip or a .7z named as MAME lists it (galaga.zip).";
    return details;
}
