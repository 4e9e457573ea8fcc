// The kept report: a header of key lines, then "report SIZE" and the
// report's bytes.
#include "host/kept_mame_report.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "host/files.h"
#include "host/installed_mame.h"
#include "host/thread_start.h"

namespace {

// Keeps MAME's last -showconfig answer in a cache file and reuses it while what it depended on
// looks the same. mameReportKey describes that state as text; readKeptMameReport builds the key
// afresh from the kept report's own inipath and accepts the file only if both texts match.
// startMameReport either hands out the kept report and asks MAME again in the background, or makes
// the start wait for MAME. An answer is written through keepMameReport only when its bytes differ
// from the kept ones. This line opens the key, so changing it makes files written before it no
// match.
constexpr std::string_view firstLine = "joylark showconfig 1\n";

// What stat tells of a path: enough that a file replaced, written in
// place or touched, or a directory gaining or losing an entry, differs.
std::string identity(const std::string& path) {
    struct stat info {};
    // A failed stat is a state of its own, so a mame.ini created later changes the key.
    if (::stat(path.c_str(), &info) != 0)
        return "absent";
    char text[160];
    // With 64-bit numbers the text is at most 124 characters, which fits the buffer. The change
    // time is included because a program can set the modification time back after writing.
    std::snprintf(text, sizeof text,
                  "%" PRIuMAX " %" PRIuMAX " %" PRIdMAX " %" PRIdMAX ".%09ld %" PRIdMAX ".%09ld",
                  static_cast<std::uintmax_t>(info.st_dev),
                  static_cast<std::uintmax_t>(info.st_ino),
                  static_cast<std::intmax_t>(info.st_size),
                  static_cast<std::intmax_t>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec,
                  static_cast<std::intmax_t>(info.st_ctim.tv_sec), info.st_ctim.tv_nsec);
    return text;
}

// The header is read by its line breaks, so a value containing one could pass for another key line
// or for the "report" line.
bool fitsOnALine(std::string_view text) {
    return text.find('\n') == std::string_view::npos;
}

} // namespace

std::string keptMameReportPath(const EnvironmentLookup& environment) {
    const std::string cache = userBaseDirectory(environment, "XDG_CACHE_HOME", ".cache");
    return cache.empty() ? std::string() : cache + "/joylark/showconfig";
}

std::optional<std::string> reportInipath(std::string_view report) {
    const MameConfig config = parseMameConfig(report);
    const std::string* inipath = mameOption(config, "inipath");
    return inipath != nullptr ? std::optional<std::string>(*inipath) : std::nullopt;
}

std::optional<std::string> mameReportKey(const std::string& inipath, const std::string& program,
                                         const std::string& workingDirectory,
                                         const EnvironmentLookup& environment) {
    // An unset HOME and an empty one give the same key.
    const char* homeValue = environment("HOME");
    const std::string home = homeValue != nullptr ? homeValue : "";
    if (!fitsOnALine(program) || !fitsOnALine(home) || !fitsOnALine(workingDirectory) ||
        !fitsOnALine(inipath))
        return std::nullopt;
    // Each key line ends in a line break, which the reader relies on to find "report" at the start
    // of a line.
    std::string key(firstLine);
    const auto line = [&key](std::string_view what, std::string_view value,
                             std::string_view state) {
        key.append(what).append(" ").append(value).append("\t").append(state).append("\n");
    };
    line("program", program, identity(program));
    line("home", home, "");
    line("directory", workingDirectory, "");
    line("inipath", inipath, "");
    // The directories come out expanded, so a changed variable that inipath uses changes these
    // lines too. Their order is part of the key.
    for (const std::string& directory : mameDirectories(inipath, workingDirectory, environment)) {
        line("ini", directory, identity(directory));
        line("ini", directory + "/mame.ini", identity(directory + "/mame.ini"));
    }
    return key;
}

std::optional<std::string> readKeptMameReport(const std::string& path, const std::string& program,
                                              const std::string& workingDirectory,
                                              const EnvironmentLookup& environment) {
    const std::optional<std::string> file = readWholeFile(path);
    if (!file)
        return std::nullopt;
    // The first match is the header's own: no key value holds a line break, and no key line begins
    // with "report".
    const std::size_t mark = file->find("\nreport ");
    if (mark == std::string::npos)
        return std::nullopt;
    // 8 is the length of the mark: the line break, "report" and the blank.
    const std::size_t sizeStart = mark + 8;
    const std::size_t sizeEnd = file->find('\n', sizeStart);
    if (sizeEnd == std::string::npos || sizeEnd == sizeStart)
        return std::nullopt;
    std::size_t size = 0;
    for (std::size_t i = sizeStart; i < sizeEnd; ++i) {
        const char c = (*file)[i];
        // Testing the size before each further digit keeps the multiplication from overflowing. In
        // a file of 100 bytes, "1234" reaches 123 and is refused at the 4.
        if (c < '0' || c > '9' || size > file->size())
            return std::nullopt;
        size = size * 10 + static_cast<std::size_t>(c - '0');
    }
    // Whole: exactly the bytes the header announced, no more, no fewer.
    if (file->size() - (sizeEnd + 1) != size)
        return std::nullopt;
    std::string report = file->substr(sizeEnd + 1);
    const std::optional<std::string> inipath = reportInipath(report);
    if (!inipath)
        return std::nullopt;
    const std::optional<std::string> key =
        mameReportKey(*inipath, program, workingDirectory, environment);
    // mark + 1 takes in the line break that ends the last key line, as the rebuilt key has it.
    if (!key || std::string_view(*file).substr(0, mark + 1) != *key)
        return std::nullopt;
    return report;
}

// The key must end in a line break, as mameReportKey leaves it, or the "report" line would not be
// found again.
bool keepMameReport(const std::string& path, std::string_view report, const std::string& key) {
    if (path.empty())
        return false;
    const std::size_t slash = path.rfind('/');
    // A file directly under the root has its slash at 0 and needs no directory made.
    if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash), 0700))
        return false;
    std::string bytes = key;
    bytes.append("report ").append(std::to_string(report.size())).append("\n").append(report);
    return replaceFileAtomically(path, bytes) == WriteResult::Ok;
}

// first carries the report the start goes on with, later the answer MAME gives on the other
// thread. The kept file is read even when takeKept is false, so that an unchanged answer is not
// written again.
MameReportStart startMameReport(const std::string& program, const std::string& workingDirectory,
                                const EnvironmentLookup& environment, bool takeKept) {
    const std::string path = keptMameReportPath(environment);
    std::optional<std::string> kept =
        path.empty() ? std::nullopt
                     : readKeptMameReport(path, program, workingDirectory, environment);
    MameReport keptReport;
    if (kept) {
        MameConfig config = parseMameConfig(*kept);
        if (!config.options.empty()) {
            keptReport.config = std::move(config);
            keptReport.bytes = *kept;
        }
    }
    // The key before MAME reads its files: a file changed while it answers
    // then shows as a change at the next start.
    const std::optional<std::string> inipath =
        keptReport.config ? reportInipath(*kept) : std::nullopt;
    const std::optional<std::string> keyBefore =
        inipath ? mameReportKey(*inipath, program, workingDirectory, environment) : std::nullopt;
    // Everything is captured by value, since this runs on another thread after startMameReport has
    // returned.
    const auto keep = [path, program, workingDirectory, environment, inipath,
                       keyBefore](const MameReport& answer) {
        const std::optional<std::string> answerInipath = reportInipath(answer.bytes);
        if (!answerInipath)
            return;
        // The earlier key fits only if the answer names the same inipath. Otherwise its
        // directories were not known beforehand, and the key is made now.
        const std::optional<std::string> key =
            keyBefore && answerInipath == inipath
                ? keyBefore
                : mameReportKey(*answerInipath, program, workingDirectory, environment);
        if (key)
            keepMameReport(path, answer.bytes, *key);
    };

    MameReportStart start;
    // Copied before keptReport is moved into the promise, because the background task still
    // compares against it.
    const std::string keptBytes = keptReport.bytes;
    if (keptReport.config && takeKept) {
        std::promise<MameReport> ready;
        ready.set_value(std::move(keptReport));
        start.first = ready.get_future();
        // The task waits at the gate before it runs MAME, and the caller receives the hold on it
        // in laterHeld. Both share ownership, so the gate outlives this function.
        auto gate = std::make_shared<StartGate>();
        start.laterHeld = GateHold(gate);
        // The result is not needed here: without a thread, later has no state to wait on, and the
        // kept report is still handed out.
        startThread([&] {
            start.later = std::async(std::launch::async, [=] {
                gate->wait();
                MameReport answer = askMameForReport(program, workingDirectory);
                if (answer.config && answer.bytes != keptBytes)
                    keep(answer);
                return answer;
            });
        });
        return start;
    }
    // No kept report: the start waits for MAME's answer, handed over
    // before it is written down.
    auto answered = std::make_shared<std::promise<MameReport>>();
    start.first = answered->get_future();
    const bool threaded = startThread([&] {
        start.later = std::async(std::launch::async, [=] {
            MameReport answer = askMameForReport(program, workingDirectory);
            // A failed answer is handed over as well, without a config, so the start is not left
            // waiting.
            answered->set_value(answer);
            if (answer.config && answer.bytes != keptBytes)
                keep(answer);
            return answer;
        });
    });
    if (!threaded) {
        // Replaces the promise's future, which no task would ever fulfil. MAME then runs, and the
        // answer is written down, on the thread that first waits for it; later stays without a
        // state.
        start.first = std::async(std::launch::deferred, [=] {
            MameReport answer = askMameForReport(program, workingDirectory);
            if (answer.config && answer.bytes != keptBytes)
                keep(answer);
            return answer;
        });
    }
    return start;
}
