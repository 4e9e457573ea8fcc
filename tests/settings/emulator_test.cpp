// The two emulators side by side: for one record, what each starts, where,
// which picture and which settings file it names, and which gadgets it
// leaves without an option.
#include "settings/emulator.h"

#include <functional>

#include "catalogue/game_list.h"
#include "host/child_process.h"
#include "settings/installed_settings.h"
#include "settings_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the directory-based emulator and the installed one through the same Emulator calls and
// compares the results with a table. Each case starts from a fresh AppContext, lets its setUp
// choose and fill the emulator, then asks for the arguments, the launch place, the picture, the
// settings file and the gadgets. The arguments must exist before the place is asked for, since
// launchPlace takes them and can change them.
class EmulatorTest : public SettingsTest {};

TEST_F(EmulatorTest, EachNamesItsLaunchPictureAndFiles) {
    fs::create_directories(root / "snap/pacman");
    // An empty file is enough, as only the picture's path is compared and not its contents.
    writeFile(root / "snap/pacman/0001.png", "");
    const std::string snap = (root / "snap").string();
    const std::string ini = (root / "ini").string();
    struct Case {
        const char* what;
        std::function<void(AppContext&)> setUp;
        std::string command;
        std::string workingDirectory;
        std::string name;
        std::string picture;
        std::string settings;
        std::vector<int> unserved;
    };
    // Vectors compare element by element, so the order of these gadgets counts as well as which
    // ones they are.
    const std::vector<int> noOption = {GidScaleX,   GidScaleY,  GidArtwork,
                                       GidBackdrop, GidOverlay, GidBezel};
    const Case cases[] = {
        {"MAME directory, NeoMAME chosen",
         [](AppContext& c) { c.selectedExecutable = ExecutableNeoMame; },
         (mame / "xNeoMAME.SDL").string() +
             " pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart",
         mame.string(),
         "xNeoMAME.SDL",
         (mame / "pacman.png").string(),
         "MAME:rc/pacmanrc",
         {}},
        {"installed MAME",
         [&](AppContext& c) {
             // The first case leaves the emulator alone and so tests the one an AppContext starts
             // with.
             c.emulator = &installedMameEmulator();
             InstalledMame& m = c.installed;
             m.program = "/opt/mame/mame";
             m.workingDirectory = (root / "home").string();
             // The effect option is an index into this list: 1 picks "crt" and gives "-effect
             // crt".
             m.effects = {"none", "crt"};
             m.extraLaunchArguments = {"-rompath", "/a;/b"};
             m.snapshotDirectories = {snap};
             // For pacman the pattern leads to pacman/0001.png, the file made at the top of the
             // test.
             m.snapname = "%g/%i";
             // With two directories listed, the settings path is expected in the first.
             m.iniDirectories = {ini, "/etc/mame"};
             c.options.effect = 1;
         },
         "/opt/mame/mame pacman -effect crt -rompath /a;/b", (root / "home").string(),
         "/opt/mame/mame", snap + "/pacman/0001.png", ini + "/pacman.ini", noOption},
    };
    GameList games;
    const GameEntry& pacman = appendGameEntry(games, "pacman", "Pac-Man");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AppContext c;
        c.options = startOptions();
        k.setUp(c);
        const Emulator& emulator = *c.emulator;
        EXPECT_TRUE(emulator.canLaunch(c));
        std::vector<std::string> argv = emulator.launchArguments(c, pacman);
        const std::optional<LaunchPlace> place = emulator.launchPlace(c, argv);
        ASSERT_TRUE(place.has_value());
        // Compared only after launchPlace, which puts the real path in place of the MAME: name at
        // the front. The first case therefore expects the full path of xNeoMAME.SDL.
        EXPECT_EQ(commandText(argv), k.command);
        EXPECT_EQ(place->workingDirectory, k.workingDirectory);
        EXPECT_EQ(place->name, k.name);
        EXPECT_EQ(screenshotFile(c, "pacman"), k.picture);
        EXPECT_EQ(emulator.gameSettingsPath(c, "pacman"), k.settings);
        const EmulatorGadgets gadgets = emulator.gadgets(c);
        EXPECT_EQ(gadgets.unserved, k.unserved);
        // The reason counts only when some gadget is unserved; otherwise both sides become empty
        // text.
        EXPECT_EQ(gadgets.unserved.empty() ? "" : gadgets.unservedReason,
                  std::string_view(k.unserved.empty() ? "" : noMameOptionTip));
    }
}

// What only a MAME directory can lack: a known executable, and MAME:.
TEST_F(EmulatorTest, AMameDirectoryNeedsItsExecutableAndMame) {
    GameList games;
    const GameEntry& pacman = appendGameEntry(games, "pacman", "Pac-Man");
    AppContext c;
    EXPECT_FALSE(c.emulator->canLaunch(c)); // none chosen
    c.selectedExecutable = ExecutableMame;
    EXPECT_TRUE(c.emulator->canLaunch(c));
    std::vector<std::string> argv = c.emulator->launchArguments(c, pacman);
    // Cleared after the arguments were built, so that launchPlace is the call that meets the
    // missing assignment.
    setAssign("MAME", "");
    EXPECT_FALSE(c.emulator->launchPlace(c, argv).has_value());
    // A failed launchPlace leaves the front argument under its MAME: name.
    EXPECT_EQ(argv.front(), "MAME:xMAME.SDL");
    EXPECT_FALSE(screenshotFile(c, "pacman").has_value());
    // The installed emulator can launch with no executable chosen, where the directory-based one
    // above could not.
    AppContext installed;
    installed.emulator = &installedMameEmulator();
    EXPECT_TRUE(installed.emulator->canLaunch(installed));
}

} // namespace
