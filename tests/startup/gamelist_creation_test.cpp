// The gamelist made by the emulator's listing, with a stand-in emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_fixture.h"
#include "host/assigns.h"
#include "settings/gamelist_creation.h"

namespace {

// Collects what the listing writes to the output console.
struct ConsoleCapture : ScreenPort {
    std::string text;
    void consoleOutput(std::string_view bytes) override { text.append(bytes); }
};

using GameListCreation = CatalogueTest;

// The body follows the shebang directly, so it starts on the script's second line. The execute bit
// in owner_all lets the file be started as a program.
void writeScript(const std::filesystem::path& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace

TEST_F(GameListCreation, CreationRunsTheListingInMameAndKeepsOnlyACompleteOutput) {
    struct Case {
        const char* what;
        const char* script;
        const char* oldGamelist; // nullptr: none there before
        const char* expected;    // the gamelist afterwards, nullptr: none
    };
    // A script that fails still prints a line first, so output alone must not count as success.
    // With kill -9 $$ the shell kills itself and ends by a signal, with no exit status of its own.
    const Case cases[] = {
        {"listing written", "echo 'Name:             Description:'\necho 'pacman  \"Pac-Man\"'\n",
         nullptr, "Name:             Description:\npacman  \"Pac-Man\"\n"},
        {"failing exit status keeps the old gamelist", "echo 'pacman  \"Pac-Man\"'\nexit 3\n",
         "old  \"Old\"\n", "old  \"Old\"\n"},
        {"killed part-way", "echo 'a  \"A\"'\necho 'b  \"B\"'\nkill -9 $$\n", nullptr, nullptr},
        {"killed part-way keeps the old gamelist", "echo 'a  \"A\"'\nkill -9 $$\n",
         "old  \"Old\"\n", "old  \"Old\"\n"},
        {"no output", "exit 0\n", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory: the gamelist left by the first would otherwise still be
        // there in the third, which expects none.
        std::filesystem::remove(mame / "gamelist");
        if (c.oldGamelist)
            writeFile(mame / "gamelist", c.oldGamelist);
        // Each run records its arguments, one to a line, and its working directory in files named
        // after $0, so they land beside the script.
        writeScript(mame / "xMAME.SDL", "for a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n"
                                        "pwd > \"$0.cwd\"\n"
                                        "echo 'a warning' >&2\n" +
                                            std::string(c.script));
        AppContext context;
        ConsoleCapture console;
        context.screen = &console;
        statusTexts.clear();

        // True even where the script fails or is killed: the result does not tell whether a
        // gamelist was made.
        EXPECT_TRUE(createGameListFile(context));

        EXPECT_EQ(statusTexts,
                  std::vector<std::string>{"Please wait while creating game list file"});
        EXPECT_EQ(readFile(mame / "xMAME.SDL.args"), "-lf\n");
        EXPECT_EQ(readFile(mame / "xMAME.SDL.cwd"),
                  std::filesystem::canonical(mame).string() + "\n");
        // Only stderr reaches the console; the exact match also shows that the listing's own lines
        // do not.
        EXPECT_EQ(console.text, "a warning\n");
        if (c.expected)
            EXPECT_EQ(readFile(mame / "gamelist"), c.expected);
        else
            EXPECT_FALSE(std::filesystem::exists(mame / "gamelist"));
        // Nothing else is left in MAME: but the script and its records.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(mame))
            left.push_back(e.path().filename().string());
        // Directory iteration has no set order, so the names are sorted, and the allowed list must
        // be in sorted order too: "gamelist" goes in front because 'g' comes before 'x'.
        std::sort(left.begin(), left.end());
        std::vector<std::string> allowed = {"xMAME.SDL", "xMAME.SDL.args", "xMAME.SDL.cwd"};
        if (c.expected)
            allowed.insert(allowed.begin(), "gamelist");
        EXPECT_EQ(left, allowed);
    }
}

// An empty assign and one naming a directory that does not exist both give false, before any
// status text appears.
TEST_F(GameListCreation, CreationWithoutMameRunsNothing) {
    setAssign("MAME", "");
    AppContext context;
    EXPECT_FALSE(createGameListFile(context));
    EXPECT_TRUE(statusTexts.empty());

    setAssign("MAME", (root / "missing").string());
    EXPECT_FALSE(createGameListFile(context));
    EXPECT_TRUE(statusTexts.empty());
}

// Here the directory exists but holds no emulator: the call still returns true, and not even an
// empty gamelist may remain.
TEST_F(GameListCreation, CreationWithoutTheEmulatorLeavesNoGamelist) {
    AppContext context;
    EXPECT_TRUE(createGameListFile(context));
    EXPECT_TRUE(std::filesystem::is_empty(mame));
}
