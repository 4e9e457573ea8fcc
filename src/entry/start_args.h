// Start arguments from a terminal: the Linux options, then the five start
// values by the program's template, read the way AmigaDOS ReadArgs reads
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/categories.h"
#include "entry/version.h"
#include "settings/start_arguments.h"

inline constexpr const char* startTemplate =
    "WIDTH/N,HEIGHT/N,SCREENSHOTWIDTH/N,SCREENSHOTHEIGHT/N,AUTOLOADGAMEPREFS/T";

using StartValues = StartArguments;

// The start values from the words of a command line, by the template:
// - keywords match in any letter case;
// - a /N keyword takes its number from the next word or after "="
//   ("WIDTH 640", "width=640");
// - words that are no keyword are numbers by position: once the keywords
//   are taken, they fill the numbers not named by keyword, in template
//   order ("640 480", "HEIGHT 480 640");
// - AUTOLOADGAMEPREFS alone turns auto-load off; it takes no value, so
//   "AUTOLOADGAMEPREFS=..." is a word that does not fit;
// - a number is an optional sign and decimal digits, within 32 bits.
// A line that does not fit (a keyword twice, a keyword without its
// number, a word that is neither keyword nor number, more numbers than
// free slots) gives all five defaults, and nothing is reported.
StartValues parseTemplateArguments(const std::vector<std::string>& args);

// The five views that --list prints, in their canonical spelling.
inline constexpr const auto& listViews = viewWords;

struct CommandLine {
    StartValues values;                  // from the words that are no option
    std::optional<std::string> mameDir;  // --mame-dir DIR or --mame-dir=DIR
    std::optional<std::string> mame;     // --mame PROGRAM or --mame=PROGRAM
    bool help = false;                   // --help
    bool version = false;                // --version
    bool desktop = false;                // --desktop: start values from the tool types instead
    std::optional<std::string> listView; // --list [VIEW], one of listViews
    bool facts = false;                  // --facts, with --list only
    std::optional<std::string> filter;   // --filter TEXT, with --list only
    // Empty when the line was understood; otherwise a one-line message
    // (without the program's name) and the other fields mean nothing.
    std::string error;
};

// Options (words beginning with "--") are taken wherever they stand, up to
// a lone "--"; every other word goes to the template. An unknown option is
// an error, as it is for any Linux program; a template that does not fit
// is not (see parseTemplateArguments).
CommandLine parseCommandLine(int argc, const char* const* argv);

// What --help prints: usage, the template, the options, the environment
// variable and the tool types file.
std::string helpText();
