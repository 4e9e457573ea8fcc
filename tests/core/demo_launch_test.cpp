// Pong through Joylark's own launch code and the demo's adapter onto
// Debian's real emulator, headless. Skipped where the emulator is not
// installed.
#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "catalogue/rom_scan.h"
#include "host/assigns.h"
#include "settings/launch.h"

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
    scanRomDirectory(context.romSets, context, "MAME:roms");
    ASSERT_EQ(context.categories[ListAvailable].size(), 1u);
    context.categories.selected = context.categories[ListAvailable].first();
    context.selectedExecutable = ExecutableMame;
    int fakeWindow = 0;
    context.window = reinterpret_cast<QWidget*>(&fakeWindow);
    std::vector<std::string> windowEvents;
    std::string console;
    context.ui.closeWindow = [&] { windowEvents.push_back("close"); };
    context.ui.openWindow = [&] {
        windowEvents.push_back("open");
        context.window = reinterpret_cast<QWidget*>(&fakeWindow);
        return true;
    };
    context.ui.consoleOutput = [&](std::string_view bytes) { console.append(bytes); };

    EXPECT_TRUE(launchEmulator(context));
    EXPECT_EQ(windowEvents, (std::vector<std::string>{"close", "open"}));
    EXPECT_NE(context.window, nullptr);
    EXPECT_TRUE(fs::exists(dir / ".mame/cfg/pong.cfg")) << console;
    EXPECT_TRUE(fs::exists(dir / "mame/romlists"));

    ::setenv("HOME", savedHome.c_str(), 1);
    ::unsetenv("JOYLARK_DEMO_HEADLESS");
    setAssign("MAME", "");
    fs::remove_all(dir);
}
