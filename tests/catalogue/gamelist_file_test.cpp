// The gamelist file: its grammar, the search order of its three places,
// and its creation by the emulator's listing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "catalogue/gamelist_file.h"
#include "catalogue_fixture.h"
#include "host/assigns.h"

namespace {

// bytes is a std::string rather than a C string, so that a case can hold NUL bytes: the case with
// the raw bytes gives its length of 16, since without it the text would end at the NUL. expected
// lists the entries in file order.
struct GrammarCase {
    const char* what;
    std::string bytes;
    std::vector<Set> expected;
};

// A line gives an entry when a name starts in its first column, blanks or tabs follow, and the
// next character opens a quoted text that closes on the same line. Any other line is dropped
// alone: in "pacman \"Pac\ngalaga \"Galaga\"\n" the unclosed quote does not run on into the second
// line, so galaga is still found.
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

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of GrammarCase. A
// failing case is then shown by its description.
void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << c.what;
}

class GameListGrammar : public testing::TestWithParam<GrammarCase> {};

} // namespace

TEST_P(GameListGrammar, GivesTheExpectedEntries) {
    const GrammarCase& c = GetParam();
    GameList catalogue;
    // The parser answers true in every case, even for an empty file or one with no valid line, so
    // only the entries tell the cases apart.
    EXPECT_TRUE(parseGameList(catalogue, c.bytes));
    std::vector<Set> got;
    for (const GameEntry& e : catalogue.entries) {
        // Whole strings are compared, with their lengths, so a description cut at a NUL byte would
        // show.
        got.push_back({std::string(e.name()), std::string(e.description())});
        // Parsing alone must not mark a set as having a ROM directory.
        EXPECT_FALSE(hasRomDirectory(e));
    }
    // Fatal, because the loop below indexes expected by the size of got.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, c.expected[i].name) << i;
        EXPECT_EQ(got[i].description, c.expected[i].description) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameListGrammar, testing::ValuesIn(grammarCases),
                         [](const testing::TestParamInfo<GrammarCase>& info) {
                             // A test name may hold only letters, digits and underscores, which
                             // the descriptions do not keep to. The index is valid and unique: the
                             // first case is "case0".
                             return "case" + std::to_string(info.index);
                         });

// The current directory is one of the three places: tests that use it
// move into the fixture's directory and back.
class GameListFile : public CatalogueTest {
  protected:
    // The base runs first, because root belongs to it and the new directory is made below root.
    void SetUp() override {
        CatalogueTest::SetUp();
        // With a null buffer getcwd allocates the result itself; it is copied into the member and
        // then freed here.
        char* here = getcwd(nullptr, 0);
        previousDirectory = here;
        free(here);
        std::filesystem::create_directories(root / "cwd");
        // The current directory belongs to the whole process, not to this fixture, which is why
        // TearDown has to undo the change.
        ASSERT_EQ(chdir((root / "cwd").c_str()), 0);
    }
    // The reverse order of SetUp: the process leaves the test's directory before the base cleans
    // up, and later tests in the same process start where they would have without this one.
    void TearDown() override {
        EXPECT_EQ(chdir(previousDirectory.c_str()), 0);
        CatalogueTest::TearDown();
    }
    // An absolute path, so the way back does not depend on where the process stands.
    std::string previousDirectory;
};

TEST_F(GameListFile, ReadsOnlyTheFirstPlaceThatOpens) {
    struct Case {
        bool inProgdir, inMame, inCurrent;
        const char* expected; // the name of the one entry, or nullptr
    };
    // The fourth case leaves a gap in the middle: with no file in mame, the one in progdir still
    // wins over the current directory. The last has no file at all.
    const Case cases[] = {
        {true, true, true, "fromprogdir"},   {false, true, true, "frommame"},
        {false, false, true, "fromcurrent"}, {true, false, true, "fromprogdir"},
        {false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        // files, present and names run in parallel, in the order of the search.
        const std::filesystem::path files[] = {progdir / "gamelist", mame / "gamelist",
                                               root / "cwd" / "gamelist"};
        const bool present[] = {c.inProgdir, c.inMame, c.inCurrent};
        const char* names[] = {"fromprogdir", "frommame", "fromcurrent"};
        for (int i = 0; i < 3; ++i) {
            // Files of the case before are still there, so each is removed first; removing one
            // that does not exist is no error.
            std::filesystem::remove(files[i]);
            if (present[i])
                writeFile(files[i], std::string(names[i]) + " \"Game\"\n");
        }
        GameList catalogue;
        // An entry from an earlier read: it must be gone afterwards, whether a file was found or
        // not.
        appendGameEntry(catalogue, "stale", "Left from before");
        EXPECT_EQ(readGameList(catalogue), c.expected != nullptr);
        if (c.expected) {
            // One entry proves two things: the stale one was dropped, and the places after the
            // first that opened were not merged in.
            ASSERT_EQ(catalogue.entries.size(), 1u);
            EXPECT_EQ(catalogue.entries[0].name(), c.expected);
        } else {
            EXPECT_TRUE(catalogue.entries.empty());
        }
    }
}

TEST_F(GameListFile, EmptyFileGivesEmptyCatalogueAndTrue) {
    // An empty file still counts as found and ends the search, so "other" in the current directory
    // is never reached. The result true sets this apart from no file at all, which gives false
    // with the same empty catalogue.
    writeFile(mame / "gamelist", "");
    writeFile(root / "cwd" / "gamelist", "other \"Other\"\n");
    GameList catalogue;
    EXPECT_TRUE(readGameList(catalogue));
    EXPECT_TRUE(catalogue.entries.empty());
}
