// The template reader and the Linux options around it.
#include "entry/start_args.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "entry/tool_types.h"
#include "host/compare_text.h"

namespace {

// Turns the words of argv into a CommandLine, and template words into StartValues, and builds the
// help text. parseCommandLine takes the "--" options itself and sets every other word aside in
// order; these go through parseTemplateArguments to matchTemplate, which fills one optional number
// per slot and the toggle. The two layers fail differently: a bad option stops the parse with a
// text in error, while template words that do not fit give the defaults without a message. The
// slot values are array indexes as well as the order in which numbers without a keyword are handed
// out.
enum Slot { SlotWidth, SlotHeight, SlotScreenshotWidth, SlotScreenshotHeight, NumberSlots };

// Indexed by Slot, so the order here must match the enum; a swap would store WIDTH's number as the
// height.
constexpr std::array<std::string_view, NumberSlots> numberKeywords = {
    "WIDTH", "HEIGHT", "SCREENSHOTWIDTH", "SCREENSHOTHEIGHT"};
constexpr std::string_view toggleKeyword = "AUTOLOADGAMEPREFS";

// An empty result does not mean an error: the caller then treats the word as a number given by
// position.
std::optional<int> numberKeywordSlot(std::string_view word) {
    for (int slot = 0; slot < NumberSlots; ++slot) {
        if (equalText(word, numberKeywords[slot]))
            return slot;
    }
    return std::nullopt;
}

// An optional sign and decimal digits only, within 32 bits.
std::optional<std::int32_t> parseNumber(std::string_view word) {
    // The sign is noted and cut off by hand because std::from_chars accepts a leading "-" but no
    // "+".
    const bool negative = !word.empty() && word.front() == '-';
    if (!word.empty() && (word.front() == '-' || word.front() == '+'))
        word.remove_prefix(1);
    // Catches an empty value, as in "WIDTH=", and a sign standing alone.
    if (word.empty())
        return std::nullopt;
    // With one sign already removed, from_chars would still accept a second minus, so "--5" has to
    // be stopped here.
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::int64_t magnitude = 0;
    // Digits too many for 64 bits come back as an error code rather than a wrapped number.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    // The magnitude is never negative here, so negating it cannot overflow 64 bits.
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Checked after the sign is applied, since the range is not symmetric: -2147483648 passes and
    // 2147483648 does not.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// An empty number means the slot was not given, which is how a repeated keyword is noticed and how
// the free slots are found.
struct TemplateResult {
    std::array<std::optional<std::int32_t>, NumberSlots> numbers;
    bool toggle = false;
};

// Like ReadArgs: keywords and their values first, wherever they stand;
// the words left over then fill the numbers still free, in order.
std::optional<TemplateResult> matchTemplate(const std::vector<std::string>& args) {
    // For "640 HEIGHT=300 200" the first pass stores height 300 and sets 640 and 200 aside; the
    // second gives 640 to the width, skips the height and gives 200 to the screenshot width.
    TemplateResult result;
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        const std::size_t equals = word.find('=');
        // Without an "=" the position is npos, and substr then yields the whole word.
        const std::string_view name = word.substr(0, equals);

        if (equalText(name, toggleKeyword)) {
            // The toggle takes no value, so "AUTOLOADGAMEPREFS=1" fails the whole template, as
            // does giving it twice.
            if (equals != std::string_view::npos || result.toggle)
                return std::nullopt;
            result.toggle = true;
            continue;
        }
        const std::optional<int> slot = numberKeywordSlot(name);
        if (!slot) {
            // A mistyped keyword lands here too, "WIDHT=640" for instance, and fails later when it
            // is read as a number.
            positional.push_back(word);
            continue;
        }
        if (result.numbers[*slot])
            return std::nullopt; // the same keyword twice
        std::string_view text;
        if (equals != std::string_view::npos) {
            text = word.substr(equals + 1);
        } else {
            if (i + 1 == args.size())
                return std::nullopt;
            // The following word is consumed whatever it is: in "WIDTH HEIGHT 300" the width gets
            // "HEIGHT", which is no number, and the match fails.
            text = args[++i];
        }
        result.numbers[*slot] = parseNumber(text);
        if (!result.numbers[*slot])
            return std::nullopt;
    }

    int next = 0;
    for (const std::string_view word : positional) {
        // next is not advanced after a number is stored; the slot just filled is skipped here on
        // the following round.
        while (next < NumberSlots && result.numbers[next])
            ++next;
        // More numbers than free slots fail the whole match instead of being dropped.
        if (next == NumberSlots)
            return std::nullopt;
        result.numbers[next] = parseNumber(word);
        if (!result.numbers[next])
            return std::nullopt;
    }
    return result;
}

// Gives back the spelling of listViews rather than the one typed, so that later code sees a single
// form of each name.
std::optional<std::string> canonicalView(std::string_view word) {
    for (const char* view : listViews) {
        if (equalText(word, view))
            return std::string(view);
    }
    return std::nullopt;
}

std::string viewNames() {
    std::string names;
    for (const char* view : listViews) {
        if (!names.empty())
            names += ", ";
        names += view;
    }
    return names;
}

} // namespace

StartValues parseTemplateArguments(const std::vector<std::string>& args) {
    StartValues values;
    const std::optional<TemplateResult> matched = matchTemplate(args);
    // One misfit discards the words that did match as well: nothing is copied until the whole
    // template has matched.
    if (!matched)
        return values;
    const auto& n = matched->numbers;
    if (n[SlotWidth])
        values.width = *n[SlotWidth];
    if (n[SlotHeight])
        values.height = *n[SlotHeight];
    // One of the two is enough. With "WIDTH 640" alone the height keeps its preset, and start-up
    // no longer derives the size from the screen.
    values.sizeGiven = n[SlotWidth].has_value() || n[SlotHeight].has_value();
    if (n[SlotScreenshotWidth])
        values.screenshotWidth = *n[SlotScreenshotWidth];
    if (n[SlotScreenshotHeight])
        values.screenshotHeight = *n[SlotScreenshotHeight];
    values.screenshotSizeGiven =
        n[SlotScreenshotWidth].has_value() || n[SlotScreenshotHeight].has_value();
    // A toggle inverts the slot's preset value, which is on.
    values.autoLoadGamePrefs = !matched->toggle;
    return values;
}

// Returns at the first error, leaving the fields set so far in place, so a caller has to look at
// error before anything else.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    std::vector<std::string> templateWords;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // A single dash is no option here, so that a negative number such as "-5" reaches the
        // template.
        if (optionsEnded || word.size() < 2 || word.substr(0, 2) != "--") {
            templateWords.emplace_back(word);
            continue;
        }
        // Only the first "--" is dropped; a later one is an ordinary template word.
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view option = word.substr(0, equals);
        // Keeps "no value attached" apart from "an empty value attached": "--mame=" holds an empty
        // text and does not take the next word.
        const std::optional<std::string_view> attached =
            equals == std::string_view::npos ? std::nullopt
                                             : std::optional(word.substr(equals + 1));

        if (option == "--mame-dir") {
            std::string_view directory;
            if (attached)
                directory = *attached;
            else if (i + 1 < argc)
                directory = argv[++i];
            // Reached with nothing in hand either when the option is the last word or when its
            // value is empty. A following word is taken even if it looks like an option.
            if (directory.empty()) {
                line.error = "--mame-dir needs a directory";
                return line;
            }
            line.mameDir = std::string(directory);
        } else if (option == "--mame") {
            std::string_view program;
            if (attached)
                program = *attached;
            else if (i + 1 < argc)
                program = argv[++i];
            if (program.empty()) {
                line.error = "--mame needs a program";
                return line;
            }
            line.mame = std::string(program);
        } else if (option == "--list") {
            // The view is optional; a following word is taken as the view
            // unless it is another option.
            std::optional<std::string_view> view = attached;
            // The word is taken before it is checked, so in "--list 640" the 640 counts as a view
            // and is refused, not passed on as a width.
            if (!view && i + 1 < argc && argv[i + 1][0] != '-')
                view = argv[++i];
            line.listView = view ? canonicalView(*view) : std::string("available");
            if (!line.listView) {
                // view holds a word whenever this is reached, because without one listView was set
                // to "available" above.
                line.error = "unknown view \"" + std::string(*view) + "\" for --list (one of " +
                             viewNames() + ")";
                return line;
            }
        } else if (!attached && option == "--facts") {
            line.facts = true;
        } else if (option == "--filter") {
            // The text is whatever follows, a leading "-" and all.
            if (attached)
                line.filter = std::string(*attached);
            else if (i + 1 < argc)
                line.filter = std::string(argv[++i]);
            else {
                line.error = "--filter needs a text";
                return line;
            }
        } else if (!attached && option == "--help") {
            // Parsing goes on after the flag, so a wrong option later on the line still ends in an
            // error, which main reports before it looks at help.
            line.help = true;
        } else if (!attached && option == "--version") {
            line.version = true;
        } else if (!attached && option == "--desktop") {
            line.desktop = true;
        } else {
            // Flags that take no value end up here when given one: "--facts=1" is reported whole,
            // value included.
            line.error = "unknown option " + std::string(word);
            return line;
        }
    }
    // Checked after the loop, so that --facts may stand before --list as well as after it.
    if (line.facts && !line.listView) {
        line.error = "--facts works only with --list";
        return line;
    }
    // Tests whether a filter was given, not whether it has text: "--filter=" without --list is
    // refused too.
    if (line.filter && !line.listView) {
        line.error = "--filter works only with --list";
        return line;
    }
    // Runs last because template words may stand between the options; after an error the values
    // keep their presets.
    line.values = parseTemplateArguments(templateWords);
    return line;
}

// Put together at run time, since the version, the view names and the path of the tool types file
// are filled in.
std::string helpText() {
    std::string text = versionText() + ", a front-end for the MAME arcade emulator\n\n";
    text += "Usage: joylark [--mame-dir DIR] [--mame PROGRAM] [--desktop] [WIDTH n] [HEIGHT n]\n"
            "               [SCREENSHOTWIDTH n] [SCREENSHOTHEIGHT n] [AUTOLOADGAMEPREFS]\n"
            "       joylark [--mame-dir DIR] [--mame PROGRAM] --list [VIEW]\n"
            "       joylark --help | --version\n\n";
    text += "Start values, by the template\n  ";
    text += startTemplate;
    text += "\n"
            "  WIDTH n             width of the main window (default 500)\n"
            "  HEIGHT n            height of the main window (default 400)\n"
            "  SCREENSHOTWIDTH n   width of the screenshot box (default 200; below 1: no "
            "screenshots)\n"
            "  SCREENSHOTHEIGHT n  height of the screenshot box (default 100; below 1: no "
            "screenshots)\n"
            "  AUTOLOADGAMEPREFS   do not load a game's own settings when it is selected\n"
            "Keywords in any letter case; a number after its keyword (WIDTH 640) or after \"=\"\n"
            "(WIDTH=640), or by position in the order above. A line that does not fit the\n"
            "template starts with all the defaults.\n"
            "With neither WIDTH nor HEIGHT, the window takes its place and size of the last\n"
            "run, or at a first start four fifths of the screen (500 x 400 to 1600 x 1200).\n"
            "With neither SCREENSHOTWIDTH nor SCREENSHOTHEIGHT, the screenshot box grows\n"
            "with the window from 200 x 100.\n\n";
    text += "Options\n"
            "  --mame-dir DIR  the MAME directory (MAME:)\n"
            "  --mame PROGRAM  the installed MAME to run when the MAME directory holds\n"
            "                  no xMAME.SDL, xNeoMAME.SDL or xCpMAME.SDL (default: mame,\n"
            "                  found on PATH)\n"
            "  --list [VIEW]   print one view of the game list without a window, a\n"
            "                  \"set<TAB>description\" line per game; VIEW is one of\n"
            "                  " +
            viewNames() +
            " (default available)\n"
            "  --facts         with --list: what MAME's listing says of each game, after\n"
            "                  the set and description, tab-separated: year, manufacturer,\n"
            "                  driver status, parent (empty for a parent), players,\n"
            "                  rotation; the sets MAME cannot start left out\n"
            "  --filter TEXT   with --list: only the games that match TEXT, best match\n"
            "                  first, as the filter field above the game list shows them\n"
            "  --desktop       start as the desktop launcher does: the start values and\n"
            "                  MAMEDIR come from the tool types file\n"
            "  --help          show this text\n"
            "  --version       show the version\n\n";
    text += "Environment\n"
            "  JOYLARK_MAME_DIR  the MAME directory when --mame-dir does not name one\n"
            "  JOYLARK_MAME      the installed MAME when --mame does not name one\n"
            "  XDG_DATA_HOME     with the installed MAME and no MAME directory named,\n"
            "                    Joylark keeps its gamelist and romlists in\n"
            "                    $XDG_DATA_HOME/joylark (default ~/.local/share/joylark)\n"
            "  XDG_STATE_HOME    Joylark remembers the window's place and size, the view,\n"
            "                    the game and the filter between runs in\n"
            "                    $XDG_STATE_HOME/joylark/state (default ~/.local/state)\n"
            "  XDG_CACHE_HOME    the installed MAME's game facts are kept in\n"
            "                    $XDG_CACHE_HOME/joylark/facts (default ~/.cache)\n"
            "  XDG_CONFIG_HOME   where the tool types file is (default ~/.config)\n\n";
    // Shows the path that applies to this user; when there is none, the general form with the
    // variable is printed instead.
    const std::string toolTypes = toolTypesPath();
    text += "Tool types file\n  " +
            (toolTypes.empty() ? std::string("$XDG_CONFIG_HOME/joylark/tooltypes") : toolTypes) +
            "\n"
            "  one NAME or NAME=value a line: WIDTH=n, HEIGHT=n, SCREENSHOTWIDTH=n,\n"
            "  SCREENSHOTHEIGHT=n, AUTOLOADGAMEPREFS (auto-load on only when present),\n"
            "  MAMEDIR=DIR (the MAME directory when neither --mame-dir nor\n"
            "  JOYLARK_MAME_DIR names one). Read only with --desktop; without the file all\n"
            "  the defaults hold.\n";
    return text;
}
