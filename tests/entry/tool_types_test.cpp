// Tool types: the file's lines, the start values and MAME directory they
// give, and where the file is looked for.
#include "common/temp_dir.h"
#include "entry/tool_types.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

// Rows are filled by position, so a new field belongs at the end with a default, as sizeGiven has.
struct ToolTypesCase {
    const char* name;
    // A missing file and an empty one differ: without a file auto-load is on, while an empty file
    // turns it off because the tool type is absent.
    std::optional<std::string> fileText; // nullopt: no file
    std::int32_t width, height, screenshotWidth, screenshotHeight;
    bool autoLoad;
    // Written as {} in the rows that expect no directory, which leaves the optional empty.
    std::optional<std::string> mameDir;
    bool sizeGiven = false; // WIDTH or HEIGHT named, with a value or not
};

// Numbers are read leniently here, unlike on the command line: "12px" gives 12, "abc" or no value
// gives 0, and 99999999999 is clamped to INT32_MAX. One bad line leaves the others in force. The
// first of two equal names counts even when it has no value, so a bare MAMEDIR hides the "/second"
// after it. AUTOLOADGAMEPREFS turns auto-load on, and its value is ignored: NO still means on.
TEST(ToolTypesTest, FilesAndTheirStartValues) {
    const ToolTypesCase cases[] = {
        {"no file", std::nullopt, 500, 400, 200, 100, true, {}},
        {"empty file", "", 500, 400, 200, 100, false, {}},
        {"blank lines only", "\n  \n\t\r\n", 500, 400, 200, 100, false, {}},
        {"sizes",
         "WIDTH=640\nHEIGHT=480\nSCREENSHOTWIDTH=0\nSCREENSHOTHEIGHT=-1\n",
         640,
         480,
         0,
         -1,
         false,
         {},
         true},
        {"not a number", "WIDTH=abc\n", 0, 400, 200, 100, false, {}, true},
        {"no value", "HEIGHT\n", 500, 0, 200, 100, false, {}, true},
        {"empty value", "HEIGHT=\n", 500, 0, 200, 100, false, {}, true},
        {"height alone", "HEIGHT=300\n", 500, 300, 200, 100, false, {}, true},
        {"digits then text", "WIDTH=12px\nHEIGHT= 34\n", 12, 34, 200, 100, false, {}, true},
        {"beyond 32 bits", "WIDTH=99999999999\n", INT32_MAX, 400, 200, 100, false, {}, true},
        {"auto-load named NO", "AUTOLOADGAMEPREFS=NO\n", 500, 400, 200, 100, true, {}},
        {"auto-load alone", "AUTOLOADGAMEPREFS", 500, 400, 200, 100, true, {}},
        {"letter case", "width=1\nAutoLoadGamePrefs\nmamedir=/opt/mame\n", 1, 400, 200, 100, true,
         "/opt/mame", true},
        {"first of two wins", "WIDTH=1\nWIDTH=2\n", 1, 400, 200, 100, false, {}, true},
        {"carriage returns and indent",
         "  WIDTH=640\r\n\tAUTOLOADGAMEPREFS\r\n",
         640,
         400,
         200,
         100,
         true,
         {},
         true},
        {"switched off by brackets",
         "(WIDTH=640)\n#AUTOLOADGAMEPREFS\n",
         500,
         400,
         200,
         100,
         false,
         {}},
        {"value with = and spaces", "MAMEDIR=/home/me/my mame=old\n", 500, 400, 200, 100, false,
         "/home/me/my mame=old"},
        {"MAMEDIR without value", "MAMEDIR\nMAMEDIR=/second\n", 500, 400, 200, 100, false, {}},
    };
    for (const ToolTypesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty when the row has no file, so the functions below see the same difference
        // between no file and no lines.
        std::optional<ToolTypes> toolTypes;
        if (c.fileText)
            toolTypes = parseToolTypes(*c.fileText);
        const StartValues values = startValuesFromToolTypes(toolTypes);
        EXPECT_EQ(values.width, c.width);
        EXPECT_EQ(values.height, c.height);
        EXPECT_EQ(values.screenshotWidth, c.screenshotWidth);
        EXPECT_EQ(values.screenshotHeight, c.screenshotHeight);
        EXPECT_EQ(values.autoLoadGamePrefs, c.autoLoad);
        EXPECT_EQ(mameDirFromToolTypes(toolTypes), c.mameDir);
        EXPECT_EQ(values.sizeGiven, c.sizeGiven);
    }
}

// A size counts as given when its tool type is present, value or not.
TEST(ToolTypesTest, WhichSizesWereGiven) {
    // The text after the name plays no part: SCREENSHOTHEIGHT=abc counts as given. A name in
    // brackets does not count, so (WIDTH=640) leaves sizeGiven false.
    const struct {
        const char* text;
        bool sizeGiven, screenshotSizeGiven;
    } cases[] = {
        {"", false, false},
        {"HEIGHT\n", true, false},
        {"SCREENSHOTWIDTH=0\n", false, true},
        {"(WIDTH=640)\nSCREENSHOTHEIGHT=abc\n", false, true},
        {"width=1\nAUTOLOADGAMEPREFS\n", true, false},
    };
    for (const auto& c : cases) {
        const StartValues values = startValuesFromToolTypes(parseToolTypes(c.text));
        EXPECT_EQ(values.sizeGiven, c.sizeGiven) << c.text;
        EXPECT_EQ(values.screenshotSizeGiven, c.screenshotSizeGiven) << c.text;
    }
}

// Only the first "=" splits a line, so "K=v=w" keeps "v=w" as its value. NAME without "=" has no
// value, while "KEY=" has an empty one. Blank lines leave no entry, order is kept, and the last
// line needs no line end. The byte \xe9 is not valid UTF-8 in this place and must come through
// unchanged.
TEST(ToolTypesTest, LinesKeepTheirBytes) {
    const ToolTypes got = parseToolTypes("NAME\nKEY=\nK=v=w\n\nLAST=\xe9t\xe9");
    const ToolTypes expected = {
        {"NAME", std::nullopt}, {"KEY", ""}, {"K", "v=w"}, {"LAST", "\xe9t\xe9"}};
    EXPECT_EQ(got, expected);
}

// The option beats the environment, which beats the tool types. An empty environment variable
// counts as unset, so the search goes on to MAMEDIR. With no source at all the result is empty,
// not a default path.
TEST(ToolTypesTest, MameDirectoryByPrecedence) {
    CommandLine withOption;
    withOption.mameDir = "/from/option";
    const CommandLine without;
    const std::optional<ToolTypes> toolTypes = parseToolTypes("MAMEDIR=/from/tooltypes\n");
    struct Case {
        // Points at one of the two command lines above, which outlive the table.
        const CommandLine* line;
        const char* environment;
        std::optional<ToolTypes> toolTypes;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {&withOption, "/from/env", toolTypes, "/from/option"},
        {&without, "/from/env", toolTypes, "/from/env"},
        {&without, "", toolTypes, "/from/tooltypes"},
        {&without, nullptr, toolTypes, "/from/tooltypes"},
        {&without, nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The last row expects no directory, so the trace needs a word to stand in for it.
        SCOPED_TRACE(c.expected.value_or("none"));
        EXPECT_EQ(chooseMameDirectory(*c.line, c.environment, c.toolTypes), c.expected);
    }
}

// The environment belongs to the whole process, so a test that changes HOME or XDG_CONFIG_HOME
// would affect those run after it. The fixture saves both beforehand and puts them back.
class ToolTypesFileTest : public ::testing::Test {
  protected:
    // Both variables are saved before a test body can change them. GoogleTest makes a new fixture
    // for each test, so the saved values start empty.
    void SetUp() override {
        dir = makeTempDir("joylark-entry");
        saveVariable("XDG_CONFIG_HOME", savedConfigHome);
        saveVariable("HOME", savedHome);
    }
    // Runs after a failed check in the test body too, so neither the variables nor the directory
    // are left behind.
    void TearDown() override {
        restoreVariable("XDG_CONFIG_HOME", savedConfigHome);
        restoreVariable("HOME", savedHome);
        std::filesystem::remove_all(dir);
    }
    // An unset variable leaves the optional empty. The value is copied into a string because a
    // later setenv may invalidate the pointer from getenv.
    static void saveVariable(const char* name, std::optional<std::string>& into) {
        if (const char* value = std::getenv(name))
            into = value;
    }
    // A variable that was unset is removed again rather than set to "", since code can tell the
    // two apart. The 1 lets setenv replace the value the test left.
    static void restoreVariable(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::string dir;
    std::optional<std::string> savedConfigHome, savedHome;
};

TEST_F(ToolTypesFileTest, PathFollowsTheBaseDirectoryRules) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(toolTypesPath(), "/cfg/joylark/tooltypes");
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    // A relative XDG_CONFIG_HOME is ignored, not joined to anything, and the path falls back to
    // .config under HOME. Empty and unset values lead to the same place.
    EXPECT_EQ(toolTypesPath(), "/home/player/.config/joylark/tooltypes");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(toolTypesPath(), "/home/player/.config/joylark/tooltypes");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(toolTypesPath(), "/home/player/.config/joylark/tooltypes");
}

TEST_F(ToolTypesFileTest, ReadsTheFileOrNothing) {
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // Asked for only after the variable is set, since the path follows the environment at the time
    // of the call.
    const std::string path = toolTypesPath();
    EXPECT_EQ(readToolTypesFile(path), std::nullopt);

    // An output stream does not create missing directories, so without this step the file below
    // could not be written.
    std::filesystem::create_directories(dir + "/joylark");
    { std::ofstream(path) << "WIDTH=640\nAUTOLOADGAMEPREFS\n"; }
    const ToolTypes expected = {{"WIDTH", "640"}, {"AUTOLOADGAMEPREFS", std::nullopt}};
    EXPECT_EQ(readToolTypesFile(path), expected);

    { std::ofstream(path, std::ios::trunc); }
    // An empty file gives an empty list, not nullopt; startValuesFromToolTypes depends on this to
    // turn auto-load off.
    EXPECT_EQ(readToolTypesFile(path), ToolTypes{});

    // The file has to go first, because a directory cannot be created over it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path); // a directory is no file
    // On Linux a directory can be opened for reading and fails only at the read, so a successful
    // open does not prove there is a file.
    EXPECT_EQ(readToolTypesFile(path), std::nullopt);
}

} // namespace
