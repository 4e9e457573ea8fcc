// The emulator the user has installed: its program found on PATH (or
// named), its paths and option values from its report (mame -showconfig),
// its settings in mame.ini and NAME.ini of its inipath, its ROMs across its
// rompath, its snapshots as its snapname names them.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <system_error>

#include "catalogue/mame_snapshots.h"
#include "host/assigns.h"
#include "host/feedback.h"
#include "host/files.h"
#include "host/installed_mame.h"
#include "host/kept_mame_report.h"
#include "settings/emulator.h"
#include "settings/installed_settings.h"
#include "settings/mame_options.h"
#include "settings/search_details.h"

namespace {

struct InstalledMameEmulator final : Emulator {
    // False after "Error: No MAME executable found", with the details of
    // where it was looked for and how to name it.
    bool start(AppContext& context, FoundEmulator& found) const override {
        context.installed = std::move(found.installed);
        const InstalledMame& m = context.installed;
        if (m.program.empty()) {
            showMessage(
                "Error: No MAME executable found",
                noMameDetails(m.programChoice, std::getenv("JOYLARK_MAME"), std::getenv("PATH")));
            return false;
        }
        return true;
    }

    // The rompath is known only from MAME's report: ahead of MAME's answer,
    // from the kept one.
    RomDirectoryAhead openRomsAhead(const InstalledMame& installed,
                                    ReadersAhead readers) const override {
        if (installed.romsAhead.empty())
            return {};
        return openRomDirectoryAhead(installed.romsAhead, readers);
    }
    // MAME's report, waited for and taken into the record (directories,
    // option values) first: nothing after "Error: Could not read the MAME
    // configuration".
    std::optional<RomScanSource> romScanSource(AppContext& context) const override {
        InstalledMame& m = context.installed;
        if (m.pendingReport.valid()) {
            MameReport report = m.pendingReport.get();
            if (!report.messages.empty())
                context.screen->consoleOutput(report.messages);
            if (!report.config) {
                // Cancelled (the step's Cancel, or a quit): the user knows
                // why.
                if (report.stopped == Stopped::TimedOut)
                    showMessage(mameReportTimedOutMessage(m.program));
                else if (report.stopped != Stopped::Cancelled)
                    showMessage(mameConfigurationError);
                return std::nullopt;
            }
            takeMameConfig(context, *report.config, m.romsFirst, processEnvironment());
            m.reportTaken = std::move(report.bytes);
        }
        return RomScanSource{m.romDirectories, true, m.iniDirectories, ".ini"};
    }
    std::string noRomsDetails(const AppContext& context) const override {
        return romSearchDetails(context.installed.program, context.installed.romDirectories);
    }

    // The list is made again when MAME is newer than it (an upgrade).
    bool canMakeGameList(const AppContext&) const override { return true; }
    bool gameListWanted(const AppContext& context) const override {
        return mameGameListOutdated(context);
    }
    bool makeGameList(AppContext& context) const override { return createMameGameList(context); }

    // MAME's own report, and the mame.ini it reads.
    void loadPrefs(AppContext& context) const override { reloadMameConfig(context); }
    void savePrefs(AppContext& context) const override { saveMameIni(context); }

    std::string gameSettingsPath(const AppContext& context,
                                 std::string_view setName) const override {
        return mameGameIniPath(context, setName);
    }
    void readGameSettings(AppContext& context, std::string_view setName) const override {
        readMameGameIni(context, setName);
    }
    void writeGameSettings(AppContext& context, std::string_view setName) const override {
        writeMameGameIni(context, setName);
    }
    bool makeSettingsDirectory(const AppContext& context) const override {
        return mameSaveDirectory(context).has_value();
    }
    // The mark stays while another inipath directory still has a NAME.ini
    // for MAME to read.
    bool hasGameSettings(const AppContext& context, std::string_view setName) const override {
        return hasMameGameIni(context, setName);
    }
    void factsTaken(AppContext& context) const override { mameFactsTaken(context); }
    void optionsChanged(AppContext& context) const override { showMameOrigins(context); }

    bool canLaunch(const AppContext&) const override { return true; }
    std::vector<std::string> launchArguments(const AppContext& context,
                                             const GameEntry& game) const override {
        return mameLaunchArgumentsFor(context, game);
    }
    // MAME runs where it was asked for its report.
    std::optional<LaunchPlace> launchPlace(const AppContext& context,
                                           std::vector<std::string>& argv) const override {
        return LaunchPlace{context.installed.workingDirectory, argv.front()};
    }

    std::string screenshotPath(const AppContext& context, std::string_view setName) const override {
        return mameSnapshotPath(context.installed.snapshotDirectories, context.installed.snapname,
                                setName);
    }
    // Every picture here is one MAME took (the demo's MAME:NAME.png too):
    // its screen's raw pixels, shown at its monitor's shape. Lying unless
    // the set's facts (once known) say its screen stands.
    PictureShape screenshotShape(const AppContext& context,
                                 std::string_view setName) const override {
        const MachineFacts* facts = context.facts.of(findGameByName(context.romSets, setName));
        return facts != nullptr && facts->vertical() ? PictureShape::UprightGameScreen
                                                     : PictureShape::GameScreen;
    }

    // MAME's effects and frameskip range; the scale fields and the artwork
    // switches have no option of MAME's behind them.
    std::optional<LaunchPlace> factsLister(const AppContext& context) const override {
        return LaunchPlace{context.installed.workingDirectory, context.installed.program};
    }
    std::optional<RomAuditor> romAuditor(const AppContext& context) const override {
        return RomAuditor{{context.installed.workingDirectory, context.installed.program},
                          context.installed.romDirectories,
                          context.installed.extraLaunchArguments};
    }

    EmulatorGadgets gadgets(const AppContext& context) const override {
        return {context.installed.effects,
                mameMaxFrameskip,
                {GidScaleX, GidScaleY, GidArtwork, GidBackdrop, GidOverlay, GidBezel},
                noMameOptionTip,
                context.installed.originTips};
    }
    // MAME 0.251 runs autoframeskip 1 with frameskip N as automatic, at
    // most N of 12 frames skipped (at most 10 with frameskip 0): every
    // pair of the two is an option of its own.
    FrameskipModes frameskipModes() const override { return FrameskipModes::AutoUpToFixed; }

    // MAME's answer after a start from the kept report, asked for only
    // now.
    std::function<void()> laterAnswerWait(const AppContext& context) const override {
        const std::shared_future<MameReport>& later = context.installed.laterReport;
        if (!later.valid())
            return {};
        return [later, gate = context.installed.laterHeld.gate()] {
            if (gate)
                gate->open();
            later.wait();
        };
    }
    // Taken as the first answer is: its messages to the console, its
    // directories and option values into the record. An answer that
    // failed leaves the record as the kept report made it (the next
    // start asks again, the kept report being the same).
    bool takeLaterAnswer(AppContext& context) const override {
        InstalledMame& m = context.installed;
        if (!m.laterReport.valid())
            return false;
        const MameReport report = m.laterReport.get();
        m.laterReport = {};
        if (!report.messages.empty())
            context.screen->consoleOutput(report.messages);
        if (!report.config || report.bytes == m.reportTaken)
            return false;
        takeMameConfig(context, *report.config, m.romsFirst, processEnvironment());
        m.reportTaken = report.bytes;
        return true;
    }
};

} // namespace

InstalledMame prepareInstalledMame(const std::optional<std::string>& programChoice,
                                   bool takeKeptReport) {
    InstalledMame m;
    m.programChoice = programChoice;
    const char* path = std::getenv("PATH");
    const std::optional<std::string> program =
        chooseMameProgram(programChoice, std::getenv("JOYLARK_MAME"), path ? path : "");
    if (!program)
        return m;
    m.program = *program;

    const EnvironmentLookup environment = processEnvironment();
    const bool directoryNamed = assignExists("MAME");
    if (directoryNamed) {
        m.workingDirectory = resolvePath("MAME:").value_or("");
    } else {
        // Joylark's own files (gamelist, romlists) need a place of their own
        // when no MAME directory is named.
        const std::string data = joylarkDataDirectory(environment);
        if (!data.empty()) {
            std::error_code error;
            std::filesystem::create_directories(data, error);
            setAssign("MAME", data);
        }
        const char* home = environment("HOME");
        m.workingDirectory = home != nullptr ? home : "";
    }
    m.romsFirst = directoryNamed ? resolvePath("MAME:roms").value_or("") : "";
    MameReportStart report =
        startMameReport(m.program, m.workingDirectory, environment, takeKeptReport);
    m.pendingReport = std::move(report.first);
    // The kept report is there at once: its first ROM folder is known now.
    if (m.pendingReport.valid() &&
        m.pendingReport.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        MameReport kept = m.pendingReport.get();
        if (kept.config) {
            const std::vector<std::string> folders =
                mameRomFolders(*kept.config, m.romsFirst, m.workingDirectory, environment);
            if (!folders.empty())
                m.romsAhead = folders.front();
        }
        std::promise<MameReport> taken;
        taken.set_value(std::move(kept));
        m.pendingReport = taken.get_future();
    }
    // Held, not dropped: dropping it would wait here for MAME's answer.
    m.laterReport = report.later.share();
    m.laterHeld = std::move(report.laterHeld);
    return m;
}

const Emulator& installedMameEmulator() {
    static const InstalledMameEmulator emulator;
    return emulator;
}
