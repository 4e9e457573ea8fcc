// The MAME a user has installed: which program runs, where Joylark keeps
// its own files beside it, and what the program reports of its
// configuration (mame -showconfig). Its paths and option values are taken
// from that report, never from guesses at its defaults.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/child_process.h"
#include "host/user_directories.h"

// The host path of a program: a name with a slash as it stands, otherwise
// the first directory of pathVariable (':'-separated) that holds an
// executable regular file of that name. Empty entries of the variable are
// passed over rather than meaning the current directory. Nothing when
// there is no such file.
std::optional<std::string> findProgram(std::string_view name, std::string_view pathVariable);

// The MAME program: the one named by --mame, else by JOYLARK_MAME, else
// "mame" found on PATH. A program that is named but not found gives
// nothing; it does not fall back to the next choice.
std::optional<std::string> chooseMameProgram(const std::optional<std::string>& commandLine,
                                             const char* environmentValue,
                                             std::string_view pathVariable);

// $XDG_DATA_HOME/joylark, or ~/.local/share/joylark when XDG_DATA_HOME is
// unset, empty or relative. Empty when neither gives an absolute path.
std::string joylarkDataDirectory(const EnvironmentLookup& environment);

// One line of MAME's ini format (mame.ini, NAME.ini and what -showconfig
// prints): blanks, the option name, blanks, the value. The value ends at a
// # outside double quotes, loses its trailing blanks and, when it is
// enclosed in double quotes, those quotes. Nothing for an empty line, a
// comment line or a name with no value.
struct MameIniLine {
    std::string_view key;
    std::string value;
};
std::optional<MameIniLine> splitMameIniLine(std::string_view line);

// What -showconfig printed: each option and its value, the last line of a
// name winning as it does when MAME reads its own files.
struct MameConfig {
    std::vector<std::pair<std::string, std::string>> options;
};
MameConfig parseMameConfig(std::string_view bytes);
// The value of an option, or nothing when the report does not name it.
const std::string* mameOption(const MameConfig& config, std::string_view key);

// A path entry with ~ and environment variables expanded as MAME expands
// them in its files: a leading ~ before a slash (or alone) is $HOME;
// $NAME (letters, digits, _) and ${NAME} are the variable's value, empty
// when it is unset.
std::string expandMamePath(std::string_view entry, const EnvironmentLookup& environment);

// The directories of a search path option ("rompath", "inipath", ...):
// split at ';', expanded, and made absolute against MAME's working
// directory, in order. An empty entry (";a", "a;;b", or the whole value
// empty) is the working directory, as it is to MAME; a last ';' adds none.
std::vector<std::string> mameDirectories(std::string_view value, std::string_view workingDirectory,
                                         const EnvironmentLookup& environment);

// MAME answers -showconfig in well under a second; one that has not after
// this long is not going to.
inline constexpr int mameReportTimeLimitMs = 10000;

// Runs "PROGRAM -showconfig" in the working directory and returns what it
// printed on standard output. Nothing when it could not be started, did
// not end with status 0, or was stopped: cancelled (cancel, or the
// program's quit) or past mameReportTimeLimitMs; `stopped`, when given,
// tells which. Its standard error goes to onMessages. builtIn adds
// -noreadconfig: the values MAME starts with, before any ini file.
std::optional<std::string> readMameReport(const std::string& program,
                                          const std::string& workingDirectory,
                                          const std::function<void(std::string_view)>& onMessages,
                                          bool builtIn = false, const CancelFlag* cancel = nullptr,
                                          Stopped* stopped = nullptr);

// The message for a report that did not come in time: it names the program.
std::string mameReportTimedOutMessage(const std::string& program);

// Runs "PROGRAM -showconfig" in the working directory and parses what it
// printed. Nothing as readMameReport, or when it printed no option.
std::optional<MameConfig> readMameConfig(const std::string& program,
                                         const std::string& workingDirectory,
                                         const std::function<void(std::string_view)>& onMessages,
                                         const CancelFlag* cancel = nullptr,
                                         Stopped* stopped = nullptr);

// The report read while the program goes on with other steps: MAME takes
// a good part of a start's time to load, and nothing before the ROM scan
// needs its answer. The messages it printed are kept for the caller to
// pass on, so that nothing but this collection runs on the other thread.
struct MameReport {
    std::optional<MameConfig> config;
    std::string messages;
    // What it printed on standard output, as it came (empty when it did
    // not run or failed).
    std::string bytes;
    Stopped stopped = Stopped::No; // why MAME was stopped, if it was
};
// Asks MAME for its report on this thread.
MameReport askMameForReport(const std::string& program, const std::string& workingDirectory);
std::future<MameReport> startReadingMameConfig(const std::string& program,
                                               const std::string& workingDirectory);
