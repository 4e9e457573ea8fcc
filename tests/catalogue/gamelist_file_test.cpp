// The gamelist file: its grammar, the search order of its three places,
// and its creation by the emulator's listing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "catalogue/gamelist_file.h"
#include "catalogue_fixture.h"
#include "host/assigns.h"

namespace {

struct GrammarCase {
    const char* what;
    std::string bytes;
    std::vector<Set> expected;
};

const GrammarCase grammarCases[] = {
    {"name, two blanks, quoted full name", "pacman  \"Pac-Man\"\n", {{"pacman", "Pac-Man"}}},
    {"tab before the quote", "pacman\t\"Pac-Man\"\n", {{"pacman", "Pac-Man"}}},
    {"blanks inside kept, text after the quote ignored",
     "pacman \" Pac  Man \"  (c) 1980 \"x\"\n",
     {{"pacman", " Pac  Man "}}},
    {"indented by a blank", " pacman \"Pac-Man\"\n", {}},
    {"indented by a tab", "\tpacman \"Pac-Man\"\n", {}},
    {"name alone", "pacman\ngalaga \"Galaga\"\n", {{"galaga", "Galaga"}}},
    {"text without a quote", "pacman  Pac-Man \"x\"\n", {}},
    {"empty description", "pacman \"\"\n", {{"pacman", ""}}},
    {"missing closing quote, next line read",
     "pacman \"Pac\ngalaga \"Galaga\"\n",
     {{"galaga", "Galaga"}}},
    {"quote then line end", "pacman \"\ngalaga \"Galaga\"\n", {{"galaga", "Galaga"}}},
    {"CR LF line ends", "a \"A\"\r\nb \"B\"\r\n", {{"a", "A"}, {"b", "B"}}},
    {"CR alone ends a line", "a \"A\"\rb \"B\"\r", {{"a", "A"}, {"b", "B"}}},
    {"last line with its quote and no line end", "a \"A\"\nb \"B\"", {{"a", "A"}, {"b", "B"}}},
    {"last line cut before its quote", "a \"A\"\nb \"B", {{"a", "A"}}},
    {"last line cut after the opening quote", "a \"A\"\nb \"", {{"a", "A"}}},
    {"last line a name and blanks", "a \"A\"\nb   ", {{"a", "A"}}},
    {"last word alone", "a \"A\"\nb", {{"a", "A"}}},
    {"no valid line", "junk\n\n   \n\t\"x\"\n", {}},
    {"empty file", "", {}},
    {"listing header of a current emulator",
     "Name:             Description:\n"
     "005               \"005\"\n"
     "100lions          \"100 Lions (10219211, NSW/ACT)\"\n",
     {{"005", "005"}, {"100lions", "100 Lions (10219211, NSW/ACT)"}}},
    {"duplicates kept in file order",
     "a \"First\"\na \"Second\"\n",
     {{"a", "First"}, {"a", "Second"}}},
    {"bytes kept as they are",
     std::string("caf\xe9 \"Caf\xe9 \0 \xff\"\n", 16),
     {{"caf\xe9", std::string("Caf\xe9 \0 \xff", 8)}}},
    {"a quote inside the name belongs to it", "a\"b \"X\"\n", {{"a\"b", "X"}}},
};

void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << c.what;
}

class GameListGrammar : public testing::TestWithParam<GrammarCase> {};

} // namespace

TEST_P(GameListGrammar, GivesTheExpectedEntries) {
    const GrammarCase& c = GetParam();
    GameList catalogue;
    EXPECT_TRUE(parseGameList(catalogue, c.bytes));
    std::vector<Set> got;
    for (const GameEntry& e : catalogue.entries) {
        got.push_back({std::string(e.name), std::string(e.description)});
        EXPECT_FALSE(e.hasRomDirectory);
    }
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, c.expected[i].name) << i;
        EXPECT_EQ(got[i].description, c.expected[i].description) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameListGrammar, testing::ValuesIn(grammarCases),
                         [](const testing::TestParamInfo<GrammarCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

// The current directory is one of the three places: tests that use it
// move into the fixture's directory and back.
class GameListFile : public CatalogueTest {
  protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        char* here = getcwd(nullptr, 0);
        previousDirectory = here;
        free(here);
        std::filesystem::create_directories(root / "cwd");
        ASSERT_EQ(chdir((root / "cwd").c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(previousDirectory.c_str()), 0);
        CatalogueTest::TearDown();
    }
    std::string previousDirectory;
};

TEST_F(GameListFile, ReadsOnlyTheFirstPlaceThatOpens) {
    struct Case {
        bool inProgdir, inMame, inCurrent;
        const char* expected; // the name of the one entry, or nullptr
    };
    const Case cases[] = {
        {true, true, true, "fromprogdir"},   {false, true, true, "frommame"},
        {false, false, true, "fromcurrent"}, {true, false, true, "fromprogdir"},
        {false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        const std::filesystem::path files[] = {progdir / "gamelist", mame / "gamelist",
                                               root / "cwd" / "gamelist"};
        const bool present[] = {c.inProgdir, c.inMame, c.inCurrent};
        const char* names[] = {"fromprogdir", "frommame", "fromcurrent"};
        for (int i = 0; i < 3; ++i) {
            std::filesystem::remove(files[i]);
            if (present[i])
                writeFile(files[i], std::string(names[i]) + " \"Game\"\n");
        }
        GameList catalogue;
        appendGameEntry(catalogue, "stale", "Left from before");
        EXPECT_EQ(readGameList(catalogue), c.expected != nullptr);
        if (c.expected) {
            ASSERT_EQ(catalogue.entries.size(), 1u);
            EXPECT_EQ(catalogue.entries[0].name, c.expected);
        } else {
            EXPECT_TRUE(catalogue.entries.empty());
        }
    }
}

TEST_F(GameListFile, EmptyFileGivesEmptyCatalogueAndTrue) {
    writeFile(mame / "gamelist", "");
    writeFile(root / "cwd" / "gamelist", "other \"Other\"\n");
    GameList catalogue;
    EXPECT_TRUE(readGameList(catalogue));
    EXPECT_TRUE(catalogue.entries.empty());
}

namespace {

void writeScript(const std::filesystem::path& path, const std::string& body) {
    writeFile(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace

TEST_F(GameListFile, CreationRunsTheListingInMameAndKeepsOnlyACompleteOutput) {
    struct Case {
        const char* what;
        const char* script;
        const char* oldGamelist; // nullptr: none there before
        const char* expected;    // the gamelist afterwards, nullptr: none
    };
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
        std::filesystem::remove(mame / "gamelist");
        if (c.oldGamelist)
            writeFile(mame / "gamelist", c.oldGamelist);
        writeScript(mame / "xMAME.SDL", "for a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n"
                                        "pwd > \"$0.cwd\"\n"
                                        "echo 'a warning' >&2\n" +
                                            std::string(c.script));
        AppContext context;
        std::string console;
        context.ui.consoleOutput = [&console](std::string_view bytes) { console += bytes; };
        statusTexts.clear();

        EXPECT_TRUE(createGameListFile(context));

        EXPECT_EQ(statusTexts,
                  std::vector<std::string>{"Please wait while creating game list file"});
        EXPECT_EQ(readFile(mame / "xMAME.SDL.args"), "-lf\n");
        EXPECT_EQ(readFile(mame / "xMAME.SDL.cwd"),
                  std::filesystem::canonical(mame).string() + "\n");
        EXPECT_EQ(console, "a warning\n");
        if (c.expected)
            EXPECT_EQ(readFile(mame / "gamelist"), c.expected);
        else
            EXPECT_FALSE(std::filesystem::exists(mame / "gamelist"));
        // Nothing else is left in MAME: but the script and its records.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(mame))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> allowed = {"xMAME.SDL", "xMAME.SDL.args", "xMAME.SDL.cwd"};
        if (c.expected)
            allowed.insert(allowed.begin(), "gamelist");
        EXPECT_EQ(left, allowed);
    }
}

TEST_F(GameListFile, CreationWithoutMameRunsNothing) {
    setAssign("MAME", "");
    AppContext context;
    EXPECT_FALSE(createGameListFile(context));
    EXPECT_TRUE(statusTexts.empty());

    setAssign("MAME", (root / "missing").string());
    EXPECT_FALSE(createGameListFile(context));
    EXPECT_TRUE(statusTexts.empty());
}

TEST_F(GameListFile, CreationWithoutTheEmulatorLeavesNoGamelist) {
    AppContext context;
    EXPECT_TRUE(createGameListFile(context));
    EXPECT_TRUE(std::filesystem::is_empty(mame));
}
