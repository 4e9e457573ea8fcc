// MAME's last report (mame -showconfig) kept in $XDG_CACHE_HOME/joylark,
// with the identity of everything the report depends on: the program (its
// path, device, inode, size, mtime and ctime), HOME, MAME's working
// directory, and each directory of the report's inipath with the mame.ini
// in it (present or not). A start whose key is still the same can take the
// kept report at once instead of waiting for MAME to load; any difference
// of the key, or a file that does not read whole, means no kept report.
#pragma once

#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "host/installed_mame.h"
#include "host/start_gate.h"
#include "host/user_directories.h"

// "$XDG_CACHE_HOME/joylark/showconfig" (~/.cache by default); empty when
// the environment names no absolute cache directory.
std::string keptMameReportPath(const EnvironmentLookup& environment);

// The inipath a report names, or nothing.
std::optional<std::string> reportInipath(std::string_view report);

// The key as the files stand now, one line per thing it depends on, for
// a report that names this inipath. Taken before MAME is asked, it holds
// the files as MAME will read them, so that a change made while MAME
// answers still shows as a different key next time. Nothing when a path
// cannot be written on one line.
std::optional<std::string> mameReportKey(const std::string& inipath, const std::string& program,
                                         const std::string& workingDirectory,
                                         const EnvironmentLookup& environment);

// The report kept at path, when the file reads whole and its key is the
// one the files give now.
std::optional<std::string> readKeptMameReport(const std::string& path, const std::string& program,
                                              const std::string& workingDirectory,
                                              const EnvironmentLookup& environment);

// Keeps the report with its key, replacing the file atomically (its
// directory made when missing). False when nothing was kept.
bool keepMameReport(const std::string& path, std::string_view report, const std::string& key);

// MAME's report for a start. first is what the start takes: with
// takeKept, the kept report at once when its key holds; else MAME's
// answer. later is MAME's
// answer of this run, asked in the background (valid only when a thread
// could be had for it): the same bytes as first when first was that
// answer, the answer to compare with first when first was the kept one.
// After the kept report, MAME is asked only once laterHeld's gate is
// opened, or laterHeld goes: nothing waits for that answer, and MAME's
// start would compete with the window's. An answer is kept for the next
// start, with the key as the files stood before MAME was asked, when it
// differs from what was kept; a missing cache directory is made.
struct MameReportStart {
    std::future<MameReport> first;
    std::future<MameReport> later;
    // Last, so that it goes first: later's end is waited for when it goes.
    GateHold laterHeld;
};
MameReportStart startMameReport(const std::string& program, const std::string& workingDirectory,
                                const EnvironmentLookup& environment, bool takeKept);
