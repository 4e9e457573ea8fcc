// The template reader and the Linux options, each as one table of command
// lines.
#include "entry/start_args.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The defaults are those of a start without arguments, so a row lists values in field order and
// may stop early. {500, 400, 200, -3, true} leaves sizeGiven false, which also checks that a
// screenshot size does not set it.
struct Expected {
    // The four sizes stand in the order in which the template fills its slots by position: "640",
    // "480", "320", "240" give exactly this sequence.
    std::int32_t width = 500, height = 400, screenshotWidth = 200, screenshotHeight = 100;
    // On the command line AUTOLOADGAMEPREFS turns auto-load off, so true is the value without the
    // keyword.
    bool autoLoad = true;
    // WIDTH or HEIGHT named: the window takes that size over the remembered one.
    bool sizeGiven = false;
};

// Each check is an EXPECT, so one bad row reports every field that differs. The failures point
// into this helper, so callers set a SCOPED_TRACE that names their row. screenshotSizeGiven is not
// compared here; WhichSizesWereGiven covers it.
void expectValues(const StartValues& got, const Expected& want) {
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.screenshotWidth, want.screenshotWidth);
    EXPECT_EQ(got.screenshotHeight, want.screenshotHeight);
    EXPECT_EQ(got.autoLoadGamePrefs, want.autoLoad);
    EXPECT_EQ(got.sizeGiven, want.sizeGiven);
}

// The words exclude the program name, since parseTemplateArguments takes only what follows it.
struct TemplateCase {
    std::vector<std::string> args;
    Expected values;
};

// The brackets keep word limits visible in a failure: {"WIDTH", " 5"} prints as [WIDTH][ 5], and
// an empty word still shows as [].
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += "[" + w + "]";
    return text;
}

// Which sizes were given decides what the window does without them: its
// first size is made for the screen, the screenshot box grows.
TEST(TemplateTest, WhichSizesWereGiven) {
    // One dimension is enough to set its flag. The flags follow what was written, not whether it
    // differs: "500", "400", "200", "100" equal the defaults and still set both.
    const struct {
        std::vector<std::string> args;
        bool sizeGiven, screenshotSizeGiven;
    } cases[] = {
        {{}, false, false},
        {{"HEIGHT", "480"}, true, false},
        {{"640"}, true, false},
        {{"SCREENSHOTWIDTH", "320"}, false, true},
        {{"500", "400", "200", "100"}, true, true},
        {{"WIDTH"}, false, false}, // does not fit: all the defaults
    };
    for (const auto& c : cases) {
        const StartValues values = parseTemplateArguments(c.args);
        EXPECT_EQ(values.sizeGiven, c.sizeGiven) << joined(c.args);
        EXPECT_EQ(values.screenshotSizeGiven, c.screenshotSizeGiven) << joined(c.args);
    }
}

// A keyword claims its slot wherever it stands, and plain numbers take the slots left over. In
// "640", "WIDTH", "800" the 640 becomes the height, because WIDTH is named after it. In "-5",
// "WIDTH=1", "HEIGHT", "2", "7" both window sizes are named, so -5 and 7 go to the screenshot
// sizes. A number can therefore be placed only once the whole line is known.
TEST(TemplateTest, CommandLinesAndTheirValues) {
    // A line that does not fit is dropped as a whole: "WIDTH", "640", "FULLSCREEN" keeps neither
    // the 640 nor sizeGiven.
    const Expected defaults;
    // The limits are tested from both sides: 2147483647 is taken, while 2147483648 rejects the
    // line instead of being clamped. Zero and negative sizes pass, so the reader checks only that
    // a number fits 32 bits.
    const TemplateCase cases[] = {
        {{}, defaults},
        {{"WIDTH", "640", "HEIGHT", "480"}, {640, 480, 200, 100, true, true}},
        {{"AUTOLOADGAMEPREFS"}, {500, 400, 200, 100, false}},
        {{"SCREENSHOTWIDTH", "0"}, {500, 400, 0, 100, true}},
        {{"SCREENSHOTHEIGHT", "-3"}, {500, 400, 200, -3, true}},
        // Keyword forms and letter case.
        {{"WIDTH=640"}, {640, 400, 200, 100, true, true}},
        {{"HEIGHT", "480"}, {500, 480, 200, 100, true, true}},
        {{"width", "640", "hEiGhT=480", "autoloadgameprefs"}, {640, 480, 200, 100, false, true}},
        {{"ScreenshotWidth=320", "SCREENSHOTHEIGHT", "+240"}, {500, 400, 320, 240, true}},
        {{"WIDTH", "-2147483648"}, {INT32_MIN, 400, 200, 100, true, true}},
        {{"WIDTH", "2147483647"}, {INT32_MAX, 400, 200, 100, true, true}},
        {{"WIDTH", "007"}, {7, 400, 200, 100, true, true}},
        // Numbers by position fill the slots not named, in template order.
        {{"640", "480"}, {640, 480, 200, 100, true, true}},
        {{"640", "480", "320", "240", "AUTOLOADGAMEPREFS"}, {640, 480, 320, 240, false, true}},
        {{"HEIGHT", "480", "640"}, {640, 480, 200, 100, true, true}},
        {{"640", "WIDTH", "800"}, {800, 640, 200, 100, true, true}},
        {{"-5", "WIDTH=1", "HEIGHT", "2", "7"}, {1, 2, -5, 7, true, true}},
        // Lines that do not fit: all five defaults, auto-load on included.
        {{"WIDTH"}, defaults},
        {{"AUTOLOADGAMEPREFS", "WIDTH"}, defaults},
        {{"WIDTH", "abc"}, defaults},
        {{"WIDTH", "12px"}, defaults},
        {{"WIDTH", "1.5"}, defaults},
        {{"WIDTH", "0x10"}, defaults},
        {{"WIDTH", "+-5"}, defaults},
        {{"WIDTH", " 5"}, defaults},
        {{"WIDTH", ""}, defaults},
        {{"WIDTH="}, defaults},
        {{"WIDTH", "2147483648"}, defaults},
        {{"WIDTH", "-2147483649"}, defaults},
        {{"WIDTH", "640", "WIDTH", "800"}, defaults},
        {{"WIDTH", "640", "width=800"}, defaults},
        {{"AUTOLOADGAMEPREFS", "AUTOLOADGAMEPREFS"}, defaults},
        {{"AUTOLOADGAMEPREFS=NO"}, defaults},
        {{"1", "2", "3", "4", "5"}, defaults},
        {{"WIDTH", "1", "2", "3", "4", "5"}, defaults},
        {{"WIDTH", "640", "FULLSCREEN"}, defaults},
        {{"WIDTHS", "640"}, defaults},
        {{"640", "AUTOLOADGAMEPREFS", "-"}, defaults},
        {{"?"}, defaults},
    };
    for (const TemplateCase& c : cases) {
        // Without the trace, a failure in expectValues would not tell which row caused it.
        SCOPED_TRACE(joined(c.args));
        expectValues(parseTemplateArguments(c.args), c.values);
    }
}

// Rows use designated initializers, which must follow the order of declaration. Moving a field
// here breaks rows that name both it and a neighbour, such as those with .mameDir before .mame.
struct CommandLineCase {
    std::vector<const char*> argv; // after the program name
    // An empty optional means the option was not given. It is not the same as an empty text, which
    // "--mame-dir=" would supply and which is an error.
    std::optional<std::string> mameDir = {};
    std::optional<std::string> mame = {};
    // The expected view is in lower case whatever was typed: "NonWorking" gives "nonworking". A
    // bare --list gives "available", also when another option follows it.
    std::optional<std::string> listView = {};
    bool facts = false;
    // --filter takes the next word even if it looks like an option, so "--filter", "--mame"
    // filters by "--mame". --list differs: it leaves a following "--mame-dir" alone.
    std::optional<std::string> filter = {};
    bool help = false, version = false, desktop = false;
    // The empty text has to be handled apart, because find("") succeeds in any string and would
    // prove nothing.
    std::string errorPart = {}; // empty: no error expected
    Expected values = {};
};

// Builds the array that main would receive: program name, words, closing null pointer. The vector
// ends with this call, but the words themselves are literals in the callers and live on.
CommandLine parse(const std::vector<const char*>& words) {
    std::vector<const char*> argv = {"joylark"};
    argv.insert(argv.end(), words.begin(), words.end());
    argv.push_back(nullptr);
    // The null pointer is not counted: {"--list", "hidden"} makes four entries and an argc of 3,
    // so argv[argc] is null as the language promises for main.
    return parseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

// Options may stand between template words; what remains is read as one template line. "WIDTH",
// "640", "--mame-dir", "m", "HEIGHT=480" therefore gives 640 by 480. A word such as "-5" is a
// number for the template, not an unknown option. When an option is repeated, the last one wins,
// unlike a repeated template keyword, which rejects its line.
TEST(CommandLineTest, OptionsAndTheTemplate) {
    const CommandLineCase cases[] = {
        {.argv = {}},
        {.argv = {"--mame-dir", "/opt/mame"}, .mameDir = "/opt/mame"},
        {.argv = {"--mame-dir=/opt/my mame"}, .mameDir = "/opt/my mame"},
        {.argv = {"--mame-dir", "a", "--mame-dir", "b"}, .mameDir = "b"},
        {.argv = {"--mame", "/usr/games/mame"}, .mame = "/usr/games/mame"},
        {.argv = {"--mame=mame0251", "--mame-dir", "m"}, .mameDir = "m", .mame = "mame0251"},
        {.argv = {"--list"}, .listView = "available"},
        {.argv = {"--list", "working"}, .listView = "working"},
        {.argv = {"--list", "NonWorking"}, .listView = "nonworking"},
        {.argv = {"--list=hidden"}, .listView = "hidden"},
        {.argv = {"--list", "preferred", "--mame-dir", "m"},
         .mameDir = "m",
         .listView = "preferred"},
        {.argv = {"--list", "--mame-dir", "m"}, .mameDir = "m", .listView = "available"},
        {.argv = {"--facts", "--list", "hidden"}, .listView = "hidden", .facts = true},
        {.argv = {"--list", "--filter", "ms pac"}, .listView = "available", .filter = "ms pac"},
        {.argv = {"--filter=-x", "--list", "hidden"}, .listView = "hidden", .filter = "-x"},
        {.argv = {"--list", "--filter", "--mame"}, .listView = "available", .filter = "--mame"},
        {.argv = {"--help"}, .help = true},
        {.argv = {"--version"}, .version = true},
        {.argv = {"--desktop"}, .desktop = true},
        {.argv = {"WIDTH", "640", "--mame-dir", "m", "HEIGHT=480"},
         .mameDir = "m",
         .values = {640, 480, 200, 100, true, true}},
        {.argv = {"-5", "AUTOLOADGAMEPREFS"}, .values = {-5, 400, 200, 100, false, true}},
        // After "--" every word belongs to the template, which "--help" does not fit.
        {.argv = {"--", "--help", "WIDTH", "1"}},
        // Errors.
        {.argv = {"--list", "bogus"}, .errorPart = "\"bogus\""},
        {.argv = {"--list="}, .errorPart = "for --list"},
        {.argv = {"--mame-dir"}, .errorPart = "--mame-dir"},
        {.argv = {"--mame-dir="}, .errorPart = "--mame-dir"},
        {.argv = {"--mame"}, .errorPart = "--mame needs"},
        {.argv = {"--mame="}, .errorPart = "--mame needs"},
        {.argv = {"--mame-dri", "x"}, .errorPart = "--mame-dri"},
        {.argv = {"--help=yes"}, .errorPart = "--help=yes"},
        {.argv = {"--facts"}, .errorPart = "--facts works only with --list"},
        {.argv = {"--facts=yes", "--list"}, .errorPart = "--facts=yes"},
        {.argv = {"--list", "--filter"}, .errorPart = "--filter needs"},
        {.argv = {"--filter", "pong"}, .errorPart = "only with --list"},
    };
    for (const CommandLineCase& c : cases) {
        // The words are C strings here, so joined() cannot take them and the same bracketed form
        // is built by hand.
        std::string trace;
        for (const char* w : c.argv)
            trace += std::string("[") + w + "]";
        SCOPED_TRACE(trace);
        const CommandLine line = parse(c.argv);
        // A row that expects an error checks only a piece of the message, so the rest of the
        // wording is free to change. The other fields are skipped, and nothing is promised about
        // them after an error.
        if (!c.errorPart.empty()) {
            EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << line.error;
            continue;
        }
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.mameDir, c.mameDir);
        EXPECT_EQ(line.mame, c.mame);
        EXPECT_EQ(line.listView, c.listView);
        EXPECT_EQ(line.facts, c.facts);
        EXPECT_EQ(line.filter, c.filter);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.desktop, c.desktop);
        expectValues(line.values, c.values);
    }
}

// The message must contain every entry of listViews, so a view added there is checked without a
// change here.
TEST(CommandLineTest, UnknownViewNamesTheViews) {
    const CommandLine line = parse({"--list", "favourites"});
    for (const char* view : listViews)
        EXPECT_NE(line.error.find(view), std::string::npos) << view;
}

TEST(VersionTest, TextAndTagInTheBinary) {
    // The version is written out rather than taken from a constant, so a new version means editing
    // this text and the one in HelpTest.
    EXPECT_EQ(versionText(), "Joylark 0.14 (02.11.07)");
    // On Linux this link leads to the running program, here the test binary itself.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function.
    const std::string binary((std::istreambuf_iterator<char>(self)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(binary.find(std::string("$VER: Joylark 0.14 (02.11.07)") + '\0'), std::string::npos);
}

TEST(HelpTest, NamesEverythingAUserCanSet) {
    const std::string help = helpText();
    // The space in "JOYLARK_MAME " matters: JOYLARK_MAME_DIR contains the name without it and
    // would satisfy the search alone.
    for (const char* part :
         {startTemplate, "--mame-dir DIR", "--list [VIEW]", "--filter TEXT", "--desktop", "--help",
          "--version", "JOYLARK_MAME_DIR", "--mame PROGRAM", "JOYLARK_MAME ", "XDG_DATA_HOME",
          "XDG_STATE_HOME", "joylark/state", "joylark/tooltypes", "MAMEDIR", "nonworking",
          "Joylark 0.14"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

// A text with every run of blanks and line ends as one space: the three
// break their lines in different places.
std::string flowed(const std::string& text) {
    // Blanks at the start vanish because out is still empty, while a run at the end leaves one
    // space: "\n a \n\tb\n" becomes "a b ".
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

std::string fileText(const char* path) {
    // A file that cannot be opened yields an empty text, not an error, so the caller has to check
    // for that.
    std::ifstream in(path, std::ios::binary);
    return flowed({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The manual and the README name what the help names, and the defaults
// it gives. The manual writes a hyphen as "\-".
TEST(HelpTest, TheManualAndTheReadmeSayTheSame) {
    std::string manual = fileText(JOYLARK_MANUAL);
    // Erasing the backslash moves the hyphen to position at, where the next search goes on.
    // "\-\-list" becomes "--list", which the searches below rely on.
    for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
        manual.erase(at, 1);
    const std::string readme = fileText(JOYLARK_README);
    // ASSERT ends the test at once, so an unreadable file gives one failure rather than one for
    // each phrase.
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    // The help is flowed like the two files, or a phrase broken across lines, such as "four fifths
    // of the screen", would be missed.
    const std::string help = flowed(helpText());
    for (const char* part :
         {"--mame-dir", "--mame", "--desktop", "--list", "--help", "--version", "JOYLARK_MAME_DIR",
          "JOYLARK_MAME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
          "AUTOLOADGAMEPREFS", "SCREENSHOTHEIGHT", "four fifths of the screen",
          "500 x 400 to 1600 x 1200", "grows with the window from 200 x 100"}) {
        EXPECT_NE(help.find(part), std::string::npos) << "help: " << part;
        EXPECT_NE(manual.find(part), std::string::npos) << "manual: " << part;
        EXPECT_NE(readme.find(part), std::string::npos) << "README: " << part;
    }
    // The manual's synopsis names every option of the help's usage.
    const std::string synopsis = manual.substr(
        manual.find(".SH SYNOPSIS"), manual.find(".SH DESCRIPTION") - manual.find(".SH SYNOPSIS"));
    // In the manual source an option's value stands on its own line behind the .IR font macro.
    // Flowing has turned that line end into a space, hence "--mame-dir .IR DIR".
    for (const char* option :
         {"--mame-dir .IR DIR", "--mame .IR PROGRAM", "--desktop", "--list", "--help"})
        EXPECT_NE(synopsis.find(option), std::string::npos) << option;
}

} // namespace
