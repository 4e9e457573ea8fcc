// The rc reader: the line grammar, key lookup, what each file gives (values,
// index, lines) and the options it shows while the window is open.
#include <sys/stat.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "settings/emulator.h"
#include "settings/rc_file.h"
#include "settings_fixture.h"

namespace {

// Feeds rc text to the reader and checks all it leaves behind: the option values, the index from
// slot to line number, the kept lines, the messages and what the window is shown. The first two
// tests call splitRcLine and slotOfKey directly; the others write a file and load it with
// readRcFile through the fixture's read. The context lives as long as one test, and a read changes
// only the options its file names, so tests that read several files put the start values back
// where they need them. ShownOptionsTest adds a ScreenState to record what the window is told.
struct SplitCase {
    std::string_view line;
    const char* key; // nullptr: not a pair
    const char* value;
};

// A pair is exactly two words parted by spaces or tabs; a third word spoils the line. Control
// characters, among them CR and vertical tab, and bytes beyond ASCII spoil it too, in the key or
// in the value. The # has no meaning of its own here: "# fullscreen" is a pair with the key "#",
// and it does no harm only because no slot has that key.
TEST(SplitRcLine, GrammarOfKeyAndValue) {
    const SplitCase cases[] = {
        {"frameskip 2", "frameskip", "2"},
        {" \t widthscale\t \t1.5 \t", "widthscale", "1.5"},
        {"a b", "a", "b"},
        {"# fullscreen", "#", "fullscreen"},
        {"#fullscreen 0", "#fullscreen", "0"},
        {"", nullptr, nullptr},
        {" \t ", nullptr, nullptr},
        {"fullscreen", nullptr, nullptr},
        {"fullscreen \t ", nullptr, nullptr},
        {"frameskip 5 # fast", nullptr, nullptr},
        {"fullscreen\x01 0", nullptr, nullptr},
        {"fullscreen\v0", nullptr, nullptr},
        {"fullscreen 0\x7f", nullptr, nullptr},
        {"fullscreen 0\r", nullptr, nullptr},
        {"sample\xe9 1", nullptr, nullptr},
        {"title caf\xe9", nullptr, nullptr},
    };
    for (const SplitCase& c : cases) {
        const auto pair = splitRcLine(c.line);
        SCOPED_TRACE(std::string(c.line));
        if (c.key == nullptr) {
            EXPECT_FALSE(pair);
            continue;
        }
        EXPECT_TRUE(pair);
        // EXPECT_TRUE does not stop the test, so this guards the dereferences below and lets the
        // remaining lines still be checked.
        if (!pair)
            continue;
        EXPECT_EQ(pair->first, c.key);
        EXPECT_EQ(pair->second, c.value);
    }
}

// Letter case is ignored but the whole key must match: neither a beginning such as "full" nor a
// longer word such as "fullscreen2" finds a slot. The result is the position used in
// KeyLineIndex::lineOf, and -1 stands for no slot, so it must be checked before it is used as an
// index.
TEST(SlotOfKey, BothKeysOfEverySlotAndNothingElse) {
    const std::pair<const char*, int> cases[] = {
        {"autoframeskip", 0},
        {"afs", 0},
        {"frameskip", 1},
        {"FS", 1},
        {"fullscreen", 2},
        {"samplefreq", 3},
        {"sf", 3},
        {"widthscale", 4},
        {"ws", 4},
        {"HeightScale", 5},
        {"hs", 5},
        {"effect", 6},
        {"ef", 6},
        {"artwork", 7},
        {"art", 7},
        {"backdrop", 8},
        {"use_backdrops", 8},
        {"overlay", 9},
        {"use_overlays", 9},
        {"bezel", 10},
        {"use_bezels", 10},
        {"fullscreen2", -1},
        {"frame", -1},
        {"use_backdrop", -1},
        {"#", -1},
        {"", -1},
        {"full", -1},
        {"bezels", -1},
    };
    for (const auto& [key, slot] : cases)
        EXPECT_EQ(slotOfKey(key), slot) << key;
}

struct ReadCase {
    const char* what;
    std::string_view bytes;
    std::function<void(EmulatorOptions&)> change; // from the start values
    std::map<int, std::int32_t> lineOfSlot;       // slots not listed stay 0
    std::int32_t lines;
};

class RcReaderTest : public SettingsTest {
  protected:
    // Replaces the file and loads it into globalRc. The options are not reset first, so a second
    // read builds on the values left by the one before.
    void read(std::string_view bytes) {
        writeFile(mame / "xmamerc", bytes);
        readRcFile(*context, context->globalRc, "MAME:xmamerc");
    }
};

TEST_F(RcReaderTest, WhatEachFileGives) {
    // The order of the two frame skip lines matters. A frameskip above 0 switches itself on and
    // automatic skipping off, while autoframeskip 1 leaves the fixed one alone: "frameskip 3,
    // autoframeskip 1" ends with both on, "autoframeskip 1, frameskip 2" with the fixed one only.
    // A frameskip of 0 or below is stored without being switched on. For switches any text but 0
    // counts as on, even "no" and "off".
    const ReadCase cases[] = {
        {"the written keys",
         "autoframeskip 1\nframeskip 0\nfullscreen 0\nsamplefreq 11025\nwidthscale 1.5\n"
         "heightscale 3\neffect 7\nartwork 1\nuse_backdrops 0\nuse_overlays 0\nuse_bezels 0\n",
         [](EmulatorOptions& o) {
             o.autoFrameskip = 1, o.frameskip = 0, o.fullscreen = 0, o.sampleFreq = 11025;
             o.scaleX = 1.5, o.scaleXText = "1.5", o.scaleY = 3, o.scaleYText = "3";
             o.effect = 7, o.artwork = 1, o.backdrop = 0, o.overlay = 0, o.bezel = 0;
         },
         {{0, 1},
          {1, 2},
          {2, 3},
          {3, 4},
          {4, 5},
          {5, 6},
          {6, 7},
          {7, 8},
          {8, 9},
          {9, 10},
          {10, 11}},
         11},
        {"the other keys",
         "fs 4\nsf 22050\nws 2\nhs 0.5\nef 2\nart 1\nbackdrop 0\noverlay 0\nbezel 0\nafs 1\n",
         [](EmulatorOptions& o) {
             // The afs line is the last in this file, after fs 4, so both kinds of skipping end up
             // on.
             o.frameskip = 4, o.frameskipEnabled = 1, o.autoFrameskip = 1, o.sampleFreq = 22050;
             o.scaleX = 2, o.scaleXText = "2", o.scaleY = 0.5, o.scaleYText = "0.5";
             o.effect = 2, o.artwork = 1, o.backdrop = 0, o.overlay = 0, o.bezel = 0;
         },
         {{0, 10}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9}},
         10},
        {"keys regardless of case",
         "FullScreen 0\nAFS 1\n",
         [](EmulatorOptions& o) { o.fullscreen = 0, o.autoFrameskip = 1; },
         {{2, 1}, {0, 2}},
         2},
        {"only the value 0 is false",
         "fullscreen no\nartwork off\nautoframeskip false\n"
         "use_overlays 0\n",
         [](EmulatorOptions& o) { o.artwork = 1, o.autoFrameskip = 1, o.overlay = 0; },
         {{2, 1}, {7, 2}, {0, 3}, {9, 4}},
         4},
        {"afs 0 as line 3",
         "# my settings\nsamplefreq 8000\nafs 0\n",
         [](EmulatorOptions& o) { o.sampleFreq = 8000; },
         {{3, 2}, {0, 3}},
         3},
        {"frameskip 0", "frameskip 0\n", [](EmulatorOptions& o) { o.frameskip = 0; }, {{1, 1}}, 1},
        {"a negative frameskip is stored as read",
         "fs -2\n",
         [](EmulatorOptions& o) { o.frameskip = -2; },
         {{1, 1}},
         1},
        {"frameskip beyond the gadget's range",
         "frameskip 20\n",
         [](EmulatorOptions& o) { o.frameskip = 20, o.frameskipEnabled = 1; },
         {{1, 1}},
         1},
        {"scale no number, scale too big",
         "ws abc\nhs 10\n",
         [](EmulatorOptions& o) {
             // Text that is no number ends at the lower bound 0.1, and 10 is brought down to the
             // upper bound 8. The scale's text follows the corrected value, not the text in the
             // file.
             o.scaleX = 0.1, o.scaleXText = "0.1", o.scaleY = 8, o.scaleYText = "8";
         },
         {{4, 1}, {5, 2}},
         2},
        {"scale nan and inf",
         "ws nan\nhs inf\n",
         [](EmulatorOptions& o) {
             // NaN compares false with both bounds, so a clamp made of plain comparisons could let
             // it through; it has to end at 0.1 like any other text that gives no usable number.
             o.scaleX = 0.1, o.scaleXText = "0.1", o.scaleY = 8, o.scaleYText = "8";
         },
         {{4, 1}, {5, 2}},
         2},
        {"scale text, scale too small",
         "widthscale 1.2\nheightscale 0.01\n",
         [](EmulatorOptions& o) {
             // The value keeps the full 1.2, but its text is cut after eight decimals, which gives
             // 1.19999999.
             o.scaleX = 1.2, o.scaleXText = "1.19999999", o.scaleY = 0.1, o.scaleYText = "0.1";
         },
         {{4, 1}, {5, 2}},
         2},
        {"a trailing comment word: no pair",
         "frameskip 5 # fast\n",
         [](EmulatorOptions&) {},
         {},
         1},
        {"blanks around key and value",
         " \t fullscreen \t 0 \t\n",
         [](EmulatorOptions& o) { o.fullscreen = 0; },
         {{2, 1}},
         1},
        {"a key without value", "fullscreen\nfullscreen   \n\t\n", [](EmulatorOptions&) {}, {}, 3},
        {"CR LF line ends",
         "fs 2\r\n\r\nsf 8000\r\n",
         [](EmulatorOptions& o) { o.frameskip = 2, o.frameskipEnabled = 1, o.sampleFreq = 8000; },
         {{1, 1}, {3, 2}},
         2},
        {"CR line ends, no line end at the end",
         "fs 2\rsf 8000",
         [](EmulatorOptions& o) { o.frameskip = 2, o.frameskipEnabled = 1, o.sampleFreq = 8000; },
         {{1, 1}, {3, 2}},
         2},
        {"empty lines count for nothing",
         "\n\nfs 2\n\n\nsf 8000\n\n",
         [](EmulatorOptions& o) { o.frameskip = 2, o.frameskipEnabled = 1, o.sampleFreq = 8000; },
         {{1, 1}, {3, 2}},
         2},
        {"the same option twice: the later wins",
         "# a\nfs 2\nx 1\nx 2\nx 3\nx 4\nx 5\nx 6\nframeskip 7\n",
         [](EmulatorOptions& o) { o.frameskip = 7, o.frameskipEnabled = 1; },
         {{1, 9}},
         9},
        {"frameskip then autoframeskip: both on",
         "frameskip 3\nautoframeskip 1\n",
         [](EmulatorOptions& o) { o.frameskip = 3, o.frameskipEnabled = 1, o.autoFrameskip = 1; },
         {{1, 1}, {0, 2}},
         2},
        {"autoframeskip then frameskip: frameskip wins",
         "autoframeskip 1\nframeskip 2\n",
         [](EmulatorOptions& o) { o.frameskip = 2, o.frameskipEnabled = 1; },
         {{0, 1}, {1, 2}},
         2},
        {"effect beyond the labels",
         "effect 12\n",
         [](EmulatorOptions& o) { o.effect = 12; },
         {{6, 1}},
         1},
        {"integers by atoi",
         "samplefreq 22k\nef x\n",
         [](EmulatorOptions& o) { o.sampleFreq = 22; },
         {{3, 1}, {6, 2}},
         2},
        {"keys that match nothing",
         "# fullscreen\n#fullscreen 0\nvideomode 2\n",
         [](EmulatorOptions&) {},
         {},
         3},
        {"an empty file", "", [](EmulatorOptions&) {}, {}, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one context, so values from the case before would otherwise leak into
        // this one.
        context->options = startOptions();
        read(c.bytes);
        EmulatorOptions expected = startOptions();
        c.change(expected);
        EXPECT_EQ(describe(context->options), describe(expected));
        // Starts with 0 in each slot. Since globalRc is not cleared between cases, a read that
        // left old line numbers standing would fail the comparison.
        KeyLineIndex expectedIndex;
        for (const auto& [slot, line] : c.lineOfSlot)
            expectedIndex.lineOf[static_cast<std::size_t>(slot)] = line;
        EXPECT_EQ(describe(context->globalRc.keys), describe(expectedIndex));
        EXPECT_EQ(lineCount(context->globalRc.lines), c.lines);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

TEST_F(RcReaderTest, LinesAreKeptVerbatim) {
    // Only the line ends and the empty line go. Blanks and tabs inside a line stay, as does the
    // byte beyond ASCII that keeps its line from being a pair, and the last line is kept without a
    // line end.
    read("# comment\r\n  fullscreen\t0  \r\nvideo caf\xe9\n\nlast");
    EXPECT_EQ(
        context->globalRc.lines.lines,
        (std::vector<std::string>{"# comment", "  fullscreen\t0  ", "video caf\xe9", "last"}));
}

// A file that is not there is the usual case of a game without settings.
TEST_F(RcReaderTest, MissingFileEmptiesListAndKeepsValues) {
    for (const bool assignSet : {true, false}) {
        SCOPED_TRACE(assignSet ? "MAME: set" : "MAME: unset");
        // The read below names its file through MAME:, so the assign has to be set in both rounds
        // and is emptied only afterwards.
        setAssign("MAME", mame.string());
        read("fs 3\nws 2\n");
        // Neither the start value nor one from the file, so a reader that reset the options or
        // kept only the file's values would be noticed.
        context->options.fullscreen = 0;
        const std::string before = describe(context->options);
        if (!assignSet)
            setAssign("MAME", "");
        readRcFile(*context, context->globalRc, "MAME:nothere");
        EXPECT_EQ(lineCount(context->globalRc.lines), 0);
        EXPECT_EQ(describe(context->globalRc.keys), "0,0,0,0,0,0,0,0,0,0,0");
        EXPECT_EQ(describe(context->options), before);
        EXPECT_TRUE(messages.empty());
    }
}

// A path that does not open for reading is passed over like a missing
// file; one that opens but is no file to read is reported.
TEST_F(RcReaderTest, PathThatIsNoFile) {
    std::filesystem::create_directory(mame / "rcdir");
    // Nothing ever writes to this FIFO. Opening one for reading normally waits for a writer, so a
    // reader that did a plain blocking open would hang the test here.
    ASSERT_EQ(::mkfifo((mame / "rcfifo").c_str(), 0644), 0);
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"MAME:rcdir", {}},
        {"MAME:rcfifo", {"Error: Could not examine prefs file"}},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        read("fs 3\n");
        context->options.fullscreen = 0;
        const std::string before = describe(context->options);
        // Messages pile up over the rounds; without this the second path would be compared with
        // the first one's messages as well.
        messages.clear();
        readRcFile(*context, context->globalRc, path);
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(lineCount(context->globalRc.lines), 0);
        EXPECT_EQ(describe(context->globalRc.keys), "0,0,0,0,0,0,0,0,0,0,0");
        EXPECT_EQ(describe(context->options), before);
    }
}

// The program runs in the user's locale (Qt sets it from the environment),
// where the decimal point may be a comma; the files always use a point.
TEST_F(RcReaderTest, ScalesReadTheSameInEveryLocale) {
    // Copied into a string at once, because a later setlocale call may overwrite the text the
    // pointer leads to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool commaLocale = false;
    // A locale that is not installed makes setlocale return null and changes nothing. One that is
    // installed counts only if its decimal point really is a comma; otherwise the test would prove
    // nothing.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name) &&
            std::string(std::localeconv()->decimal_point) == ",") {
            commaLocale = true;
            break;
        }
    if (!commaLocale) {
        // A locale tried above may have been accepted without having a comma, and GTEST_SKIP
        // leaves the test, so the old one is put back first.
        std::setlocale(LC_NUMERIC, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    read("ws 1.5\nhs 2,5\n");
    // Put back before the checks, so that the locale of the process is changed for the read alone.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(context->options.scaleX, 1.5);
    EXPECT_EQ(context->options.scaleXText, "1.5");
    // Reading "2,5" stops at the comma and gives 2; a reader that followed the locale would give
    // 2.5 here and stop at the point in 1.5.
    EXPECT_EQ(context->options.scaleY, 2.0);
}

// What the window is told after a read: the options read, with the
// rules that decide which of their gadgets are free; nothing when the file
// holds no option line.
class ShownOptionsTest : public RcReaderTest {
  protected:
    void SetUp() override {
        RcReaderTest::SetUp();
        // The context holds the address of the member. Tests clear it by assigning a new
        // ScreenState, which leaves the address valid.
        context->screen = &screen;
    }
    ScreenState screen;
};

// With the directory layout, automatic skipping locks the fixed row and its number, and a fixed
// skip above 0 locks the automatic switch; "fs 3, afs 1" therefore locks all three. With the
// installed MAME only the number can be locked, while no fixed skip is on. The artwork kinds are
// free only while artwork itself is on, under either emulator.
TEST_F(ShownOptionsTest, AReadShowsTheOptionsAndTheirRules) {
    // On the installed MAME automatic frame skip at most N is one more
    // mode, so neither switch locks the other.
    const Emulator* const directory = &mameDirectoryLayout();
    const Emulator* const installed = &installedMameEmulator();
    // fixed frameskip row off, its number off, auto frameskip off, artwork kinds off
    const std::tuple<std::string_view, const Emulator*, OptionRules> cases[] = {
        {"afs 1\n", directory, {true, true, false, true}},
        {"fs 3\n", directory, {false, false, true, true}},
        {"fs 3\nafs 0\n", directory, {false, false, true, true}},
        {"afs 1\nfs 0\n", directory, {true, true, false, true}},
        {"fs 3\nafs 1\n", directory, {true, true, true, true}},
        {"fullscreen 0\nsf 8000\n", directory, {false, true, false, true}},
        {"art 1\n", directory, {false, true, false, false}},
        {"art 1\nuse_bezels 0\n", directory, {false, true, false, false}},
        {"fs 5\nafs 1\n", installed, {false, false, false, true}},
        {"afs 1\n", installed, {false, true, false, true}},
        {"fs 3\n", installed, {false, false, false, true}},
    };
    for (const auto& [bytes, emulator, rules] : cases) {
        SCOPED_TRACE(bytes);
        context->emulator = emulator;
        context->options = startOptions();
        // Sets optionShows back to 0, so the count below belongs to this read alone.
        screen = ScreenState{};
        read(bytes);
        // ASSERT rather than EXPECT, because the next line dereferences the options.
        ASSERT_TRUE(screen.options.has_value());
        EXPECT_EQ(describe(*screen.options), describe(context->options));
        EXPECT_EQ(screen.rules, rules);
        EXPECT_EQ(screen.optionShows, 1);
    }
    // A line counts only if it is a pair and its key has a slot. The first file names frameskip
    // and fullscreen, but one line has too many words and the other has the key "#".
    for (std::string_view nothing : {"frameskip 5 # fast\n# fullscreen\n", "video 1\n", ""}) {
        screen = ScreenState{};
        read(nothing);
        EXPECT_EQ(screen.optionShows, 0) << nothing;
    }
}

// The window is told once per read, not once per line, and is told what
// reading the lines one by one would have left.
TEST_F(ShownOptionsTest, ManyLinesTellTheWindowOnce) {
    const std::vector<std::string> block = {
        "afs 1", "fs 3",  "fullscreen 0", "sf 8000",   "ws 2",     "hs 3",
        "ef 1",  "art 0", "backdrop 0",   "overlay 1", "bezel 0",  "fs 0",
        "art 1", "afs 0", "fs -2",        "ws 9",      "sf 22050", "fullscreen 1"};
    // The two closing lines differ from the state a block ends in, fs -2 and bezel 0, so a reader
    // that stopped early would be caught.
    const auto file = [&block](int blocks) {
        std::string bytes;
        for (int i = 0; i < blocks; ++i)
            for (const std::string& line : block)
                bytes += line + "\n";
        return bytes + "fs 4\nbezel 1\n";
    };

    // Line by line, a short file; every block ends in the same state, so
    // a long one must end there too.
    const std::string shortFile = file(2);
    for (std::size_t start = 0; start < shortFile.size();) {
        // The + 1 takes the line end along. The loop relies on the text ending in a line end:
        // without one, find returns npos, npos + 1 is 0, and the loop would start over for ever.
        const std::size_t end = shortFile.find('\n', start) + 1;
        // The options are deliberately not reset between these reads, so each line works on what
        // the earlier ones left.
        read(shortFile.substr(start, end - start));
        start = end;
    }
    const std::string valuesLineByLine = describe(context->options);
    const OptionRules rulesLineByLine = screen.rules;

    screen = ScreenState{};
    context->options = startOptions();
    read(file(5000)); // 90,000 option lines
    EXPECT_EQ(describe(context->options), valuesLineByLine);
    ASSERT_TRUE(screen.options.has_value());
    EXPECT_EQ(describe(*screen.options), valuesLineByLine);
    EXPECT_EQ(screen.rules, rulesLineByLine);
    EXPECT_EQ(screen.optionShows, 1);
}

TEST_F(RcReaderTest, WithoutAWindowOnlyValuesChange) {
    read("afs 1\nfs 3\nfullscreen 0\nsf 8000\nws 2\nhs 3\nef 1\nart 1\nbackdrop 0\n");
    // Automatic skipping ends at 0 although the file says afs 1, because fs 3 comes after it. The
    // overlay and bezel values are the start values, as the file names neither.
    EXPECT_EQ(describe(context->options), "afs=0 fs=3 fsOn=1 full=0 sf=8000 ws=2/2 hs=3/3 ef=1 "
                                          "art=1 bd=0 ov=1 bz=1");
}

} // namespace
