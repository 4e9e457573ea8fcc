// The launch: the argument vector from the options, and a run of a
// stand-in emulator that records what it was given.
#include "settings/launch.h"

#include <sys/stat.h>

#include <functional>

#include "catalogue/game_list.h"
#include "host/child_process.h"
#include "settings_fixture.h"

namespace {

struct CommandCase {
    const char* what;
    std::uint8_t executable;
    const char* game;
    std::function<void(EmulatorOptions&)> change;
    const char* command;
};

TEST(LaunchArguments, CommandFromTheOptions) {
    const auto none = [](EmulatorOptions&) {};
    const CommandCase cases[] = {
        {"start values", 1, "pacman", none,
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"artwork off hides its three kinds", 1, "pacman",
         [](EmulatorOptions& o) { o.backdrop = 0, o.overlay = 1, o.bezel = 0; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"artwork on with its three kinds", 1, "pacman",
         [](EmulatorOptions& o) { o.artwork = 1, o.backdrop = 0, o.overlay = 1, o.bezel = 0; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -art "
         "-nobackdrop -overlay -nobezel"},
        {"a disabled frameskip is 0", 1, "pacman",
         [](EmulatorOptions& o) { o.frameskipEnabled = 0, o.frameskip = 5; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"auto and fixed frameskip", 1, "pacman",
         [](EmulatorOptions& o) { o.autoFrameskip = 1, o.frameskipEnabled = 1, o.frameskip = 3; },
         "MAME:xMAME.SDL pacman -afs -fs 3 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"scales from the values, not the texts", 1, "pacman",
         [](EmulatorOptions& o) { o.scaleX = 1.2, o.scaleY = 0.5, o.scaleXText = "9"; },
         "MAME:xMAME.SDL pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1.19999999 -hs 0.5 -ef 0 "
         "-noart"},
        {"NeoMAME", 2, "galaga", none,
         "MAME:xNeoMAME.SDL galaga -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart"},
        {"CpMAME", 3, "sf2",
         [](EmulatorOptions& o) { o.fullscreen = 0, o.sampleFreq = 22050, o.effect = 7; },
         "MAME:xCpMAME.SDL sf2 -noafs -fs 0 -nofullscreen -sf 22050 -ws 1 -hs 1 -ef 7 -noart"},
        {"no executable", 0, "pacman", none, ""},
        {"an unknown executable", 4, "pacman", none, ""},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        AppContext context;
        context.selectedExecutable = c.executable;
        c.change(context.options);
        GameEntry game;
        game.name = c.game;
        EXPECT_EQ(commandText(launchArguments(context, game)), c.command);
    }
}

TEST(LaunchArguments, EveryWordIsItsOwnArgument) {
    AppContext context;
    context.selectedExecutable = ExecutableMame;
    context.options.artwork = 1;
    GameEntry game;
    game.name = "two words";
    const std::vector<std::string> expected = {
        "MAME:xMAME.SDL", "two words", "-noafs",   "-fs",   "0", "-fullscreen", "-sf",
        "44100",          "-ws",       "1",        "-hs",   "1", "-ef",         "0",
        "-art",           "-backdrop", "-overlay", "-bezel"};
    EXPECT_EQ(launchArguments(context, game), expected);
}

// A stand-in emulator in MAME: that records its arguments (one a line),
// its working directory and whether the categories were saved before it.
class LaunchTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        writeFile(mame / "xMAME.SDL", "#!/bin/sh\n"
                                      "printf '%s\\n' \"$@\" > args\n"
                                      "pwd > cwd\n"
                                      "[ -f romlists ] && echo yes > saw_romlists\n"
                                      "echo emulator says hi\n"
                                      "echo emulator complains >&2\n");
        ::chmod((mame / "xMAME.SDL").c_str(), 0755);
        context->window = shownWindow;
        context->ui.closeWindow = [this] {
            events.push_back(std::filesystem::exists(mame / "args") ? "close after run" : "close");
            context->window = nullptr;
        };
        context->ui.openWindow = [this] {
            events.push_back(std::filesystem::exists(mame / "args") ? "open after run" : "open");
            context->window = shownWindow;
            return opens;
        };
        context->ui.consoleOutput = [this](std::string_view bytes) { console.append(bytes); };
    }
    void select(const std::string& name) {
        addGames({name});
        context->categories.selected = context->categories[ListAvailable].first();
    }

    QWidget* const shownWindow = reinterpret_cast<QWidget*>(std::uintptr_t{0x10});
    std::vector<std::string> events;
    std::string console;
    bool opens = true;
};

TEST_F(LaunchTest, RunsTheEmulatorInMameWithTheWindowClosed) {
    select("pacman");
    context->options.scaleX = 1.2;
    EXPECT_TRUE(launchEmulator(*context));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(mame / "args"),
              "pacman\n-noafs\n-fs\n0\n-fullscreen\n-sf\n44100\n-ws\n1.19999999\n-hs\n1\n-ef\n0\n"
              "-noart\n");
    EXPECT_EQ(readFile(mame / "cwd"), std::filesystem::canonical(mame).string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(mame / "saw_romlists"));
    EXPECT_EQ(console, "emulator says hi\nemulator complains\n");
    EXPECT_EQ(events, (std::vector<std::string>{"close", "open after run"}));
    EXPECT_EQ(context->window, shownWindow);
}

// The set name reaches the emulator as one argument and nothing in it is
// run: no shell stands in between.
TEST_F(LaunchTest, SetNameIsOneArgumentAndRunsNothing) {
    const std::string name = "Ms. Pac \"Man\" 'x'; $(touch pwned) `touch pwned2` > out & *";
    select(name);
    EXPECT_TRUE(launchEmulator(*context));
    const std::string args = readFile(mame / "args");
    EXPECT_EQ(args.substr(0, args.find('\n')), name);
    for (const char* made : {"pwned", "pwned2", "out"}) {
        EXPECT_FALSE(std::filesystem::exists(mame / made)) << made;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / made)) << made;
    }
}

TEST_F(LaunchTest, SetNameThatLooksLikeAnOptionIsRefused) {
    select("-listxml");
    EXPECT_TRUE(launchEmulator(*context));
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Invalid game name"});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(context->window, shownWindow);
    EXPECT_FALSE(std::filesystem::exists(mame / "args"));
    EXPECT_TRUE(std::filesystem::exists(mame / "romlists"));
}

TEST_F(LaunchTest, UnknownExecutableFailsWithTheWindowOpen) {
    select("pacman");
    context->selectedExecutable = 4;
    EXPECT_FALSE(launchEmulator(*context));
    EXPECT_EQ(messages, std::vector<std::string>{"Internal error 2 (Should not happen)"});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(context->window, shownWindow);
    // The categories are saved on every launch, also one that fails.
    EXPECT_TRUE(std::filesystem::exists(mame / "romlists"));
}

TEST_F(LaunchTest, WithoutMameTheWindowStaysClosed) {
    select("pacman");
    for (const std::string& directory : {std::string(), (root / "gone").string()}) {
        SCOPED_TRACE(directory);
        setAssign("MAME", directory);
        messages.clear();
        events.clear();
        context->window = shownWindow;
        EXPECT_FALSE(launchEmulator(*context));
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Error: Please set MAME: to the MAME directory"});
        EXPECT_EQ(events, std::vector<std::string>{"close"});
        EXPECT_EQ(context->window, nullptr);
    }
}

TEST_F(LaunchTest, WindowThatDoesNotOpenAgainEndsTheLaunch) {
    select("pacman");
    opens = false;
    EXPECT_FALSE(launchEmulator(*context));
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not open window"});
    EXPECT_EQ(events, (std::vector<std::string>{"close", "open after run"}));
}

// No shell to say so: the console gets the line a shell would have given.
TEST_F(LaunchTest, EmulatorThatCannotStartIsToldInTheConsole) {
    select("pacman");
    std::filesystem::remove(mame / "xMAME.SDL");
    context->ui.closeWindow = nullptr;
    context->ui.openWindow = nullptr;
    EXPECT_TRUE(launchEmulator(*context));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(console, "xMAME.SDL: could not be started\n");
    EXPECT_EQ(context->window, shownWindow);
}

} // namespace
