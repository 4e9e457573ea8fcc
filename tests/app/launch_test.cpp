// The launch: a run of a stand-in emulator that records what it was given,
// with the window closed around it.
#include "app/launch.h"

#include <sys/stat.h>

#include "settings/settings_fixture.h"

namespace {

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
        context->screen = &screen;
    }
    void select(const std::string& name) {
        addGames({name});
        context->categories.selected = context->categories[ListAvailable].first();
    }

    // The window as the launch sees it: closed and opened, and the
    // console; each change noted with whether the emulator has run yet.
    struct Screen : ScreenPort {
        explicit Screen(LaunchTest& test) : test(test) {}
        void closeWindow() override {
            test.events.push_back(ran() ? "close after run" : "close");
            open = false;
        }
        bool openWindow() override {
            test.events.push_back(ran() ? "open after run" : "open");
            open = true;
            return test.opens;
        }
        void consoleOutput(std::string_view bytes) override { test.console.append(bytes); }
        bool ran() const { return std::filesystem::exists(test.mame / "args"); }
        LaunchTest& test;
        bool open = true;
    };

    std::vector<std::string> events;
    std::string console;
    bool opens = true;
    Screen screen{*this};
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
    EXPECT_TRUE(screen.open);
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
    EXPECT_TRUE(screen.open);
    EXPECT_FALSE(std::filesystem::exists(mame / "args"));
    EXPECT_TRUE(std::filesystem::exists(mame / "romlists"));
}

TEST_F(LaunchTest, UnknownExecutableFailsWithTheWindowOpen) {
    select("pacman");
    context->selectedExecutable = 4;
    EXPECT_FALSE(launchEmulator(*context));
    EXPECT_EQ(messages, std::vector<std::string>{"Internal error 2 (Should not happen)"});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(screen.open);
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
        screen.open = true;
        EXPECT_FALSE(launchEmulator(*context));
        EXPECT_EQ(messages,
                  std::vector<std::string>{"Error: Please set MAME: to the MAME directory"});
        EXPECT_EQ(events, std::vector<std::string>{"close"});
        EXPECT_FALSE(screen.open);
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
    EXPECT_TRUE(launchEmulator(*context));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(console, "xMAME.SDL: could not be started\n");
    EXPECT_TRUE(screen.open);
}

} // namespace
