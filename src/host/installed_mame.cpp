// The installed MAME: the program found, Joylark's data directory, and
// MAME's own report of its configuration.
#include "host/installed_mame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <unordered_map>

#include "host/child_process.h"
#include "host/thread_start.h"

namespace {

// Locates the MAME executable, runs it with -showconfig and turns the printed text into option
// pairs and directory lists. readMameReport runs the child process; readMameConfig and
// askMameForReport hand its bytes to parseMameConfig, which reads them line by line through
// splitMameIniLine. mameOption then looks up a value, and mameDirectories cuts a path value into
// entries that expandMamePath fills in. startReadingMameConfig wraps the same reading in a future.
// Environment values come through the caller's lookup, and the functions here share no state
// between calls.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// stat follows symbolic links, so a link to a program counts. The regular file test is needed
// because X_OK on a directory means only that it may be searched.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool isVariableChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The name is a view into a longer text with no zero byte after it, so it is copied before the
// lookup takes a C string. An unset variable adds nothing.
void appendVariable(std::string& out, std::string_view name, const EnvironmentLookup& environment) {
    if (const char* value = environment(std::string(name).c_str()))
        out += value;
}

} // namespace

std::optional<std::string> findProgram(std::string_view name, std::string_view pathVariable) {
    if (name.empty())
        return std::nullopt;
    // A slash turns the search off: a relative path such as "./mame" is then tested against this
    // process's current directory.
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        if (isExecutableFile(path))
            return path;
        return std::nullopt;
    }
    std::size_t start = 0;
    // With "/a:/b" the entries start at 0 and 3; after the last one start is 6, past the size of
    // 5, and the loop ends.
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(':', start);
        if (end == std::string_view::npos)
            end = pathVariable.size();
        const std::string_view directory = pathVariable.substr(start, end - start);
        if (!directory.empty()) {
            std::string candidate(directory);
            if (candidate.back() != '/')
                candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> chooseMameProgram(const std::optional<std::string>& commandLine,
                                             const char* environmentValue,
                                             std::string_view pathVariable) {
    // An empty command line value still counts as a choice and finds nothing, while an empty
    // environment value is treated as unset.
    if (commandLine)
        return findProgram(*commandLine, pathVariable);
    if (environmentValue != nullptr && *environmentValue != '\0')
        return findProgram(environmentValue, pathVariable);
    return findProgram("mame", pathVariable);
}

std::string joylarkDataDirectory(const EnvironmentLookup& environment) {
    const std::string dataHome = userBaseDirectory(environment, "XDG_DATA_HOME", ".local/share");
    // The empty result is passed on as it is; adding the suffix would turn it into "/joylark" at
    // the root.
    return dataHome.empty() ? dataHome : dataHome + "/joylark";
}

// One index walks the line from left to right. The key is a view into the line and is valid only
// as long as the caller's text, while the value is a copy.
std::optional<MameIniLine> splitMameIniLine(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at]))
        ++at;
    if (at == line.size() || line[at] == '#' || line[at] == '\r' || line[at] == '\n')
        return std::nullopt;
    const std::size_t keyStart = at;
    // Only a blank or the line's end closes the name, so a # inside it belongs to it: "a#b 1" has
    // the key "a#b".
    while (at < line.size() && !isBlank(line[at]) && line[at] != '\r' && line[at] != '\n')
        ++at;
    const std::string_view key = line.substr(keyStart, at - keyStart);
    while (at < line.size() && isBlank(line[at]))
        ++at;

    // The value runs to a # outside double quotes or to the line's end.
    const std::size_t valueStart = at;
    // For rompath "a#b" # note, the first # falls inside quotes and is kept, the second ends the
    // value. The blank before it is trimmed and the quotes go, leaving a#b.
    bool quoted = false;
    while (at < line.size() && line[at] != '\r' && line[at] != '\n') {
        if (line[at] == '"')
            quoted = !quoted;
        else if (line[at] == '#' && !quoted)
            break;
        ++at;
    }
    std::size_t valueEnd = at;
    while (valueEnd > valueStart && isBlank(line[valueEnd - 1]))
        --valueEnd;
    // This test comes before the quotes are removed, so a name followed by "" is kept with an
    // empty value, while a bare name is dropped.
    if (valueEnd == valueStart)
        return std::nullopt;
    std::string_view value = line.substr(valueStart, valueEnd - valueStart);
    // A lone quote is both front and back of the value; the size test keeps it from being taken
    // for a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return MameIniLine{key, std::string(value)};
}

MameConfig parseMameConfig(std::string_view bytes) {
    MameConfig config;
    // Where each name stands, so that a report of many names is read in
    // linear time.
    std::unordered_map<std::string_view, std::size_t> places;
    // A file MAME wrote itself (-createconfig) begins with a UTF-8 byte
    // order mark.
    std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (std::optional<MameIniLine> line = splitMameIniLine(bytes.substr(start, end - start))) {
            // The key is a view into bytes, which outlive the table.
            const auto [place, added] = places.try_emplace(line->key, config.options.size());
            // A repeated name keeps its first place and takes the last value: "a 1", "b 2", "a 3"
            // gives a=3, then b=2.
            if (added)
                config.options.emplace_back(std::string(line->key), std::move(line->value));
            else
                config.options[place->second].second = std::move(line->value);
        }
        start = end + 1;
    }
    return config;
}

// The pointer leads into config, so it must not be used after config is gone or its options have
// changed.
const std::string* mameOption(const MameConfig& config, std::string_view key) {
    // Option names are matched as MAME matches them: letter case counts.
    for (const auto& option : config.options)
        if (option.first == key)
            return &option.second;
    return nullptr;
}

// Makes one pass over the entry, and text put in from a variable is not scanned again. With
// HOME=/h and A=b, "~/$A-x" becomes "/h/b-x": the name stops at the dash.
std::string expandMamePath(std::string_view entry, const EnvironmentLookup& environment) {
    std::string out;
    std::size_t at = 0;
    // "~name/x" does not match and keeps its tilde as plain text.
    if (!entry.empty() && entry.front() == '~' && (entry.size() == 1 || entry[1] == '/')) {
        appendVariable(out, "HOME", environment);
        at = 1;
    }
    while (at < entry.size()) {
        const char c = entry[at];
        if (c != '$') {
            out += c;
            ++at;
            continue;
        }
        ++at;
        if (at < entry.size() && entry[at] == '{') {
            const std::size_t close = entry.find('}', at + 1);
            if (close == std::string_view::npos) {
                // No closing brace: the text stands as it is.
                out += '$';
                // The index still stands on the brace, so the next turns copy it and what follows:
                // "${a" comes out unchanged.
                continue;
            }
            appendVariable(out, entry.substr(at + 1, close - at - 1), environment);
            at = close + 1;
            continue;
        }
        const std::size_t nameStart = at;
        while (at < entry.size() && isVariableChar(entry[at]))
            ++at;
        // A $ with no name after it, as in "$/x", stays in the text.
        if (at == nameStart)
            out += '$';
        else
            appendVariable(out, entry.substr(nameStart, at - nameStart), environment);
    }
    return out;
}

std::vector<std::string> mameDirectories(std::string_view value, std::string_view workingDirectory,
                                         const EnvironmentLookup& environment) {
    std::vector<std::string> directories;
    std::size_t start = 0;
    // As MAME walks a path: each ';' ends an entry, a last ';' starts none,
    // and an empty entry is its working directory.
    for (bool first = true; first || start < value.size(); first = false) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos)
            end = value.size();
        // The value is split before it is expanded, so a ';' inside a variable's value does not
        // make a further entry.
        std::string directory = expandMamePath(value.substr(start, end - start), environment);
        start = end + 1;
        // The size test keeps the root "/" from being trimmed to nothing.
        while (directory.size() > 1 && directory.back() == '/')
            directory.pop_back();
        // This also catches an entry that became empty because its variable is unset.
        if (directory.empty())
            directory = ".";
        // Relative entries mean what they mean to MAME, which runs in its
        // working directory.
        if (directory.front() != '/') {
            // With no working directory there is nothing to resolve against, so relative entries
            // are left out and the result can be shorter than the list.
            if (workingDirectory.empty())
                continue;
            std::string absolute(workingDirectory);
            if (absolute.back() != '/')
                absolute += '/';
            directory =
                directory == "." ? absolute.substr(0, absolute.size() - 1) : absolute + directory;
        }
        directories.push_back(std::move(directory));
    }
    return directories;
}

std::optional<std::string> readMameReport(const std::string& program,
                                          const std::string& workingDirectory,
                                          const std::function<void(std::string_view)>& onMessages,
                                          bool builtIn, const CancelFlag* cancel,
                                          Stopped* stopped) {
    std::string report;
    ProcessIo io;
    // Output may come in several pieces, so each is appended to the report.
    io.onStdout = [&report](std::string_view bytes) { report.append(bytes); };
    io.onOutput = onMessages;
    io.cancel = cancel;
    io.timeLimitMs = mameReportTimeLimitMs;
    std::vector<std::string> argv = {program, "-showconfig"};
    // Placed right after the program, which gives PROGRAM -noreadconfig -showconfig.
    if (builtIn)
        argv.insert(argv.begin() + 1, "-noreadconfig");
    const ProcessResult result = runProcess(argv, workingDirectory, io);
    // Set before the checks below, so the caller learns the reason even when nothing is returned.
    // Stopped::No with no report means the run failed in some other way.
    if (stopped != nullptr)
        *stopped = result.stopped;
    if (!result.started || result.stopped != Stopped::No || !result.exitedNormally ||
        result.exitStatus != 0)
        return std::nullopt;
    return report;
}

std::string mameReportTimedOutMessage(const std::string& program) {
    return "Error: Could not read the MAME configuration: " + program +
           " -showconfig gave no answer within " + std::to_string(mameReportTimeLimitMs / 1000) +
           " seconds";
}

std::optional<MameConfig> readMameConfig(const std::string& program,
                                         const std::string& workingDirectory,
                                         const std::function<void(std::string_view)>& onMessages,
                                         const CancelFlag* cancel, Stopped* stopped) {
    const std::optional<std::string> report =
        readMameReport(program, workingDirectory, onMessages, false, cancel, stopped);
    if (!report)
        return std::nullopt;
    MameConfig config = parseMameConfig(*report);
    if (config.options.empty())
        return std::nullopt;
    return config;
}

// Collects the messages in the result instead of passing them on as they come, so no code of the
// caller's runs during the read.
MameReport askMameForReport(const std::string& program, const std::string& workingDirectory) {
    MameReport report;
    std::optional<std::string> bytes = readMameReport(
        program, workingDirectory, [&report](std::string_view b) { report.messages.append(b); },
        false, nullptr, &report.stopped);
    // The messages and the stop reason are already filled in here, so a failed read still tells
    // the caller what happened.
    if (!bytes)
        return report;
    MameConfig config = parseMameConfig(*bytes);
    // config and bytes are set together: a report without options leaves both empty.
    if (!config.options.empty()) {
        report.config = std::move(config);
        report.bytes = std::move(*bytes);
    }
    return report;
}

std::future<MameReport> startReadingMameConfig(const std::string& program,
                                               const std::string& workingDirectory) {
    // Both strings are captured by value because the read may run after the caller's own are gone.
    const auto read = [program, workingDirectory] {
        return askMameForReport(program, workingDirectory);
    };
    // Without a thread the report is read when it is asked for: later, but
    // the same.
    std::future<MameReport> report;
    // std::async throws when it cannot start a thread; a false result here leads to the deferred
    // form, which runs on whichever thread first waits for the report. A future from launch::async
    // also waits in its destructor, so dropping it blocks until MAME has answered or been stopped.
    if (!startThread([&] { report = std::async(std::launch::async, read); }))
        report = std::async(std::launch::deferred, read);
    return report;
}
