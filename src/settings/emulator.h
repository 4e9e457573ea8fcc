// The emulator the program drives, as one interface with two
// implementations: a MAME directory as the program knows it (xMAME.SDL,
// xmamerc, rc/, roms/) and the MAME the user has installed (its report,
// mame.ini and NAME.ini, its rompath and snapshots). findEmulator chooses
// one, once, where the executables are looked for; everything else asks
// the record's emulator and never which kind it is.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"
#include "catalogue/rom_scan.h"
#include "settings/app_context.h"
#include "settings/installed_mame_state.h"
#include "settings/option_rules.h"

struct FoundEmulator;

// Where a launch runs, known once the window is closed, and the program's
// name for the console line of a start that failed.
struct LaunchPlace {
    std::string workingDirectory;
    std::string name;
};

struct RomAuditor {
    LaunchPlace place;
    std::vector<std::string> folders;
    std::vector<std::string> arguments; // before the audit's own, as at a launch
};

struct Emulator {
    virtual ~Emulator() = default;

    // Takes what findEmulator found into the record. False after its
    // message.
    virtual bool start(AppContext& context, FoundEmulator& found) const = 0;

    // The ROM directory opened ahead of its scan, while the game list
    // loads, read by that many threads; no listing when the folders are
    // known only later.
    virtual RomDirectoryAhead openRomsAhead(const InstalledMame& installed,
                                            ReadersAhead readers) const = 0;
    // What the scan of the games reads; nothing after a message (start-up
    // then ends).
    virtual std::optional<RomScanSource> romScanSource(AppContext& context) const = 0;
    // The details of "Error: No ROMs found in MAME:roms": where the scan
    // looked, and what it looked for.
    virtual std::string noRomsDetails(const AppContext& context) const = 0;

    // Whether the game list can be made at all (the menu item), whether
    // start-up makes it, and making it. makeGameList is false when MAME:
    // does not exist.
    virtual bool canMakeGameList(const AppContext& context) const = 0;
    virtual bool gameListWanted(const AppContext& context) const = 0;
    virtual bool makeGameList(AppContext& context) const = 0;

    // The global settings: Load Prefs and Save Prefs, each telling its
    // own problems.
    virtual void loadPrefs(AppContext& context) const = 0;
    virtual void savePrefs(AppContext& context) const = 0;

    // The per-game settings of a set, for the flow of game_settings.h:
    // its file, read into the options (telling its problems; no file is
    // no error), written from them, the directory the files go in (made
    // when missing; false when there is none), and whether the set still
    // has a file that the emulator reads.
    virtual std::string gameSettingsPath(const AppContext& context,
                                         std::string_view setName) const = 0;
    virtual void readGameSettings(AppContext& context, std::string_view setName) const = 0;
    virtual void writeGameSettings(AppContext& context, std::string_view setName) const = 0;
    virtual bool makeSettingsDirectory(const AppContext& context) const = 0;
    virtual bool hasGameSettings(const AppContext& context, std::string_view setName) const = 0;
    // New facts of the games were taken: values shown that depend on them
    // follow.
    virtual void factsTaken(AppContext& /*context*/) const {}
    // An option was changed on its gadget.
    virtual void optionsChanged(AppContext& /*context*/) const {}

    // The launch: whether the record names something to start, the
    // argument vector (argv[0] the program; throws std::bad_alloc), and,
    // with the window closed, where it runs (argv[0] made a host path);
    // nothing when it cannot run there.
    virtual bool canLaunch(const AppContext& context) const = 0;
    virtual std::vector<std::string> launchArguments(const AppContext& context,
                                                     const GameEntry& game) const = 0;
    virtual std::optional<LaunchPlace> launchPlace(const AppContext& context,
                                                   std::vector<std::string>& argv) const = 0;

    // The picture of a set, as a program path ("MAME:pacman.png").
    virtual std::string screenshotPath(const AppContext& context,
                                       std::string_view setName) const = 0;
    // The shape it is shown at: its own, or the game's screen for the
    // snapshots MAME takes of its raw pixels.
    virtual PictureShape screenshotShape(const AppContext& context,
                                         std::string_view setName) const = 0;

    virtual EmulatorGadgets gadgets(const AppContext& context) const = 0;
    // How its automatic and fixed frame skipping go together (the rules
    // of their gadgets).
    virtual FrameskipModes frameskipModes() const = 0;

    // The program that lists its machines' facts (mame -listxml) and where
    // it runs; nothing for an emulator without such a listing.
    virtual std::optional<LaunchPlace> factsLister(const AppContext& context) const = 0;
    // The program that audits the sets on disk (mame -verifyroms), where
    // it runs, and the folders it looks in (host paths); nothing for an
    // emulator without such an audit.
    virtual std::optional<RomAuditor> romAuditor(const AppContext& /*context*/) const {
        return std::nullopt;
    }

    // An answer of the emulator later than the one the start read the
    // games with (the installed MAME asked again after a start from its
    // kept report). laterAnswerWait gives what asks for it and waits for
    // it, safe to call on any thread and apart from the record, or nothing
    // when none is coming; the emulator is not asked before that is called
    // (or the record goes), so that its start can wait until the window's
    // is done. Once it has returned, takeLaterAnswer takes the answer into
    // the record and is true when it differs, so that the games are to be
    // read again from it.
    virtual std::function<void()> laterAnswerWait(const AppContext& /*context*/) const {
        return {};
    }
    virtual bool takeLaterAnswer(AppContext& /*context*/) const { return false; }
};

// The two implementations.
const Emulator& mameDirectoryLayout();
const Emulator& installedMameEmulator();

// What the look for the executables found: the emulator, which of the
// executables open for reading (in the order of the executables table),
// and on the installed MAME the program looked for with its report under
// way.
struct FoundEmulator {
    const Emulator* emulator = nullptr;
    std::array<bool, 3> executables{};
    InstalledMame installed;
};

// The one place that tells the two apart: MAME: holding one of
// xMAME.SDL, xNeoMAME.SDL, xCpMAME.SDL is a MAME directory of its own; else the
// installed MAME is looked for (--mame, JOYLARK_MAME, "mame" on PATH; its
// program stays empty when there is none), MAME: made Joylark's data
// directory when no MAME directory is named, and its report started. The
// entry calls it before the display opens, so that MAME's report comes in
// while Qt starts.
// A start with a window (takeKeptReport) takes the installed MAME's kept
// report at once and asks MAME again meanwhile; one without (the listing)
// waits for MAME's answer, which it cannot take back once printed.
FoundEmulator findEmulator(const std::optional<std::string>& programChoice,
                           bool takeKeptReport = false);

// The record's emulator's gadgets shown through the screen port.
void showEmulatorGadgets(AppContext& context);

// The host path of a set's picture, or nothing when its assign is unset;
// and that picture shown through the screen port, at its shape.
std::optional<std::string> screenshotFile(const AppContext& context, std::string_view setName);
void showScreenshotOf(AppContext& context, std::string_view setName);
