// Start-up on the installed MAME.
#include "startup/installed_startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "catalogue/rom_path_scan.h"
#include "host/assigns.h"
#include "host/feedback.h"
#include "host/files.h"
#include "host/installed_mame.h"
#include "settings/installed_settings.h"

namespace {

// Standard error, not the requester: a hint for the terminal the program
// was started from, beside the specified message.
void tellOnStandardError(const std::string& line) {
    std::fprintf(stderr, "joylark: %s\n", line.c_str());
}

} // namespace

// One of the three that can be opened for reading is enough; they are not run.
bool specifiedExecutablePresent() {
    for (const char* path : {"MAME:xMAME.SDL", "MAME:xNeoMAME.SDL", "MAME:xCpMAME.SDL"})
        if (canOpenForReading(path))
            return true;
    return false;
}

// Shows no message and does not touch the AppContext. An empty `program` in the result means that
// none was found, which startInstalledMame reports.
InstalledMame prepareInstalledMame(const std::optional<std::string>& programChoice) {
    InstalledMame m;
    // Set before the search, so that a search that found nothing counts as done too and is not
    // repeated by startInstalledMame.
    m.prepared = true;
    m.programChoice = programChoice;
    const char* path = std::getenv("PATH");
    const std::optional<std::string> program =
        chooseMameProgram(programChoice, std::getenv("JOYLARK_MAME"), path ? path : "");
    if (!program)
        return m;
    m.program = *program;

    const EnvironmentLookup environment = processEnvironment();
    // Asked before setAssign below, which would make MAME exist in any case. The answer is needed
    // again for `romsFirst`.
    const bool directoryNamed = assignExists("MAME");
    if (directoryNamed) {
        m.workingDirectory = resolvePath("MAME:").value_or("");
    } else {
        // Joylark's own files (gamelist, romlists) need a place of their own
        // when no MAME directory is named.
        const std::string data = joylarkDataDirectory(environment);
        if (!data.empty()) {
            // The error_code form, so that a failure does not throw out of start-up.
            std::error_code error;
            std::filesystem::create_directories(data, error);
            setAssign("MAME", data);
        }
        const char* home = environment("HOME");
        m.workingDirectory = home != nullptr ? home : "";
    }
    // Only a MAME directory that was already named gives a ROM directory here, not the assign made
    // above.
    m.romsFirst = directoryNamed ? resolvePath("MAME:roms").value_or("") : "";
    // The report is left pending, and takeInstalledMameConfig collects it later.
    m.pendingReport = startReadingMameConfig(m.program, m.workingDirectory);
    return m;
}

bool startInstalledMame(AppContext& context) {
    InstalledMame& m = context.installed;
    // The choice is copied into the new record before this one is overwritten, so it survives the
    // assignment.
    if (!m.prepared)
        m = prepareInstalledMame(m.programChoice);
    if (m.program.empty()) {
        showMessage("Error: No MAME executable found");
        const char* named = std::getenv("JOYLARK_MAME");
        // Names what was looked for: the explicit choice, else a JOYLARK_MAME that is not empty,
        // else the PATH.
        const std::string wanted = m.programChoice              ? *m.programChoice
                                   : named != nullptr && *named ? std::string(named)
                                                                : std::string("mame on PATH");
        tellOnStandardError("no MAME found (" + wanted +
                            "): name the MAME directory with --mame-dir DIR or "
                            "JOYLARK_MAME_DIR, or the MAME program with --mame PROGRAM or "
                            "JOYLARK_MAME");
        return false;
    }
    m.active = true;
    return true;
}

bool takeInstalledMameConfig(AppContext& context) {
    InstalledMame& m = context.installed;
    // With no report pending there is nothing to take, which counts as success, so
    // scanInstalledRoms can call this without asking first.
    if (!m.pendingReport.valid())
        return true;
    // Waits here if the report is not ready yet.
    MameReport report = m.pendingReport.get();
    // Shown before the configuration is tested, so that MAME's messages appear even when it gave
    // none.
    if (!report.messages.empty())
        context.screen->consoleOutput(report.messages);
    if (!report.config) {
        showMessage(mameConfigurationError);
        return false;
    }
    takeMameConfig(context, *report.config, m.romsFirst, processEnvironment());
    return true;
}

bool scanInstalledRoms(AppContext& context) {
    // Must come before the scan, which reads its directories from the same record.
    if (!takeInstalledMameConfig(context))
        return false;
    const InstalledMame& m = context.installed;
    scanRomPath(context.romSets, context.catalogue, context.categories[ListAvailable],
                m.romDirectories, m.iniDirectories);
    if (context.categories[ListAvailable].empty()) {
        showMessage("Error: No ROMs found in MAME:roms");
        std::string where;
        // Lists every directory and marks those that are not there, for example "/a, /b
        // (missing)".
        for (const std::string& directory : m.romDirectories) {
            where += where.empty() ? "" : ", ";
            where += directory;
            if (examinePath(directory) != EntryKind::Directory)
                where += " (missing)";
        }
        tellOnStandardError("no ROM sets in the rompath of " + m.program + ": " +
                            (where.empty() ? std::string("(no directory)") : where));
        return false;
    }
    // Reached only with at least one set found; a failed scan leaves the view as it was.
    context.categories.view = ViewAvailable;
    return true;
}
