// Pong through Joylark's own launch code and the demo's adapter onto
// Debian's real emulator, headless. Skipped where the emulator is not
// installed.
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "catalogue/rom_scan.h"
#include "core/launch.h"
#include "host/assigns.h"

namespace fs = std::filesystem;

TEST(DemoLaunch, PongRunsThroughTheAdapterAndTheWindowComesBack) {
    if (!fs::exists("/usr/games/mame") && std::system("command -v mame >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Debian's mame is not installed";
    char pattern[] = "/tmp/joylark-pong-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "mame/roms/pong");
    fs::copy_file(JOYLARK_DEMO_ADAPTER, dir / "mame/xMAME.SDL");
    // The emulator keeps its per-game configuration under $HOME/.mame/cfg
    // and writes it when a game ends normally: that file proves pong ran.
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("JOYLARK_DEMO_HEADLESS", "1", 1);
    setAssign("MAME", (dir / "mame").string());

    AppContext context;
    setStartValues(context, 200, 100);
    scanRomDirectory(context.romSets, context.catalogue, context.categories[ListAvailable],
                     "MAME:roms");
    ASSERT_EQ(context.categories[ListAvailable].size(), 1u);
    context.categories.selected = context.categories[ListAvailable].first();
    context.selectedExecutable = ExecutableMame;
    struct Screen : ScreenPort {
        std::vector<std::string> windowEvents;
        std::string console;
        void closeWindow() override { windowEvents.push_back("close"); }
        bool openWindow() override {
            windowEvents.push_back("open");
            return true;
        }
        void consoleOutput(std::string_view bytes) override { console.append(bytes); }
    } screen;
    context.screen = &screen;

    EXPECT_TRUE(launchEmulator(context));
    EXPECT_EQ(screen.windowEvents, (std::vector<std::string>{"close", "open"}));
    EXPECT_TRUE(fs::exists(dir / ".mame/cfg/pong.cfg")) << screen.console;
    EXPECT_TRUE(fs::exists(dir / "mame/romlists"));

    ::setenv("HOME", savedHome.c_str(), 1);
    ::unsetenv("JOYLARK_DEMO_HEADLESS");
    setAssign("MAME", "");
    fs::remove_all(dir);
}
