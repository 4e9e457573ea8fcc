// mame.ini and NAME.ini: a save changes the option lines and keeps every
// other byte; the panel's options mapped onto MAME's.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/temp_dir.h"
#include "common/test_files.h"
#include "settings/mame_ini.h"
#include "settings/mame_options.h"

namespace {

// Takes ini text through splitMameIni, setMameIniOption and joinMameIni and compares the bytes
// that come out, so a lost comment, blank or line end fails as surely as a wrong value. The edited
// helper does the whole trip for the table tests, applying the values in the order given. The
// MameOptions tests need no ini text: they turn EmulatorOptions into MAME's values and command
// line, turn MAME's values back into rc slots, and collect effect names from directories. An
// effect travels as an index into a list of names, so both directions depend on the order of that
// list.
std::string edited(std::string_view bytes,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    MameIniFile file = splitMameIni(bytes);
    for (const auto& [key, value] : values)
        setMameIniOption(file, key, value);
    return joinMameIni(file);
}

// The inputs are the awkward ones for a splitter: no bytes at all, lone CR line ends, a byte order
// mark, lines of nothing but blanks, and a last line without its end. Each must come back from a
// plain split and join.
TEST(MameIni, UnchangedWhenNothingIsSet) {
    for (const char* bytes : {"", "\n", "# only\r\n\r\n", "samplerate 1", "\xEF\xBB\xBF#\nx y\n",
                              "a\rb\rc", "\t  \n\n\n"})
        EXPECT_EQ(joinMameIni(splitMameIni(bytes)), bytes);
}

// Each case: the file, the values set, the file afterwards.
TEST(MameIni, OnlyTheOptionLinesChange) {
    struct Case {
        const char* name;
        const char* before;
        std::vector<std::pair<std::string, std::string>> values;
        const char* after;
    };
    // A rewritten line has its name padded to 25 columns, then one space, then the value:
    // samplerate has 10 letters, so 16 spaces follow it. A value with a blank or a quote in it is
    // wrapped in quotes with its inner quotes left as they are, so "q" becomes ""q"". A comment
    // behind the old value goes with the old line.
    const Case cases[] = {
        {"as MAME writes it",
         "#\n# CORE SOUND OPTIONS\n#\nsamplerate                48000\nsamples                   "
         "1\n",
         {{"samplerate", "22050"}},
         "#\n# CORE SOUND OPTIONS\n#\nsamplerate                22050\nsamples                   "
         "1\n"},
        {"odd spacing is aligned again, the neighbours kept",
         "  samplerate\t\t11025   \n\tsamples 1 \n",
         {{"samplerate", "44100"}},
         "samplerate                44100\n\tsamples 1 \n"},
        {"CR LF kept on every line, the new line ended as the file's lines",
         "samplerate 11025\r\n# comment\r\n",
         {{"samplerate", "8000"}, {"window", "1"}},
         "samplerate                8000\r\n# comment\r\nwindow                    1\r\n"},
        {"duplicates: the last line is MAME's and the only one rewritten",
         "frameskip 2\nsamplerate 1\nframeskip 3\n",
         {{"frameskip", "0"}},
         "frameskip 2\nsamplerate 1\nframeskip                 0\n"},
        {"unknown keys, other letter cases and comments left alone",
         "bogus 1\nFrameSkip 4\n#frameskip 5\nframeskip_x 6\n",
         {{"frameskip", "7"}},
         "bogus 1\nFrameSkip 4\n#frameskip 5\nframeskip_x 6\nframeskip                 7\n"},
        {"a name without a value is no option line",
         "effect\n",
         {{"effect", "scanlines"}},
         "effect\neffect                    scanlines\n"},
        {"values with blanks and quotes",
         "snapname \"a b\"  # mine\nrompath a\"b\n",
         {{"snapname", "%g/%i"}, {"rompath", "/x y/roms;/z"}, {"effect", "\"q\""}},
         "snapname                  %g/%i\nrompath                   \"/x y/roms;/z\"\n"
         "effect                    \"\"q\"\"\n"},
        {"a last line without its line end",
         "samples 1",
         {{"samplerate", "8000"}},
         "samples 1\nsamplerate                8000\n"},
        {"the byte order mark stays before the first line",
         "\xEF\xBB\xBFsamplerate 8000\nwindow 0\n",
         {{"samplerate", "11025"}, {"window", "1"}},
         "\xEF\xBB\xBFsamplerate                11025\nwindow                    1\n"},
        {"an empty file", "", {{"window", "0"}}, "window                    0\n"},
        {"a name of 25 columns or more still gets its one space",
         "",
         {{"a_very_long_option_name_x", "1"}},
         "a_very_long_option_name_x 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = edited(c.before, c.values);
        EXPECT_EQ(once, c.after);
        // A second save of the same values changes nothing more.
        EXPECT_EQ(edited(once, c.values), once);
    }
}

// The last of several lines with the same name gives the value, without its trailing comment,
// enclosing quotes or CR. The byte order mark must not become part of the first name, or window
// would not be found. An option without a line gives nullopt, not an empty text.
TEST(MameIni, ValueOfTheLineMameTakes) {
    const MameIniFile file = splitMameIni(
        "\xEF\xBB\xBFwindow 0\r\nframeskip 2\nframeskip 3 # later\nsnapname \"a b\"\n");
    EXPECT_EQ(mameIniValue(file, "window"), "0");
    EXPECT_EQ(mameIniValue(file, "frameskip"), "3");
    EXPECT_EQ(mameIniValue(file, "snapname"), "a b");
    EXPECT_EQ(mameIniValue(file, "samplerate"), std::nullopt);
}

// The aligned lines are MAME's own: a file written by mame -createconfig,
// read back and saved with its own values, is byte for byte the same.
TEST(MameIni, MameOwnFileSavedWithItsOwnValues) {
    const std::string mame =
        "\xEF\xBB\xBF#\n# CORE PERFORMANCE OPTIONS\n#\nautoframeskip             0\n"
        "frameskip                 0\nseconds_to_run            0\n\n#\n# CORE SCREEN OPTIONS\n#\n"
        "effect                    none\n\n#\n# CORE SOUND OPTIONS\n#\n"
        "samplerate                48000\n\n#\n# OSD VIDEO OPTIONS\n#\nwindow                    "
        "0\n"
        "state                     \n";
    MameIniFile file = splitMameIni(mame);
    // The value is dereferenced unchecked, so the text above needs a line with a value for each
    // name in mameOptionNames; a name added there needs its line here too.
    for (const char* key : mameOptionNames)
        setMameIniOption(file, key, *mameIniValue(file, key));
    EXPECT_EQ(joinMameIni(file), mame);
}

TEST(MameOptions, PanelValuesForMame) {
    const std::vector<std::string> effects = {"none", "aperture", "scanlines"};
    // The start values run fullscreen, which is window 0 for MAME: the two switches are opposites.
    EmulatorOptions o;
    EXPECT_EQ(mameOptionValues(o, effects),
              (std::vector<std::pair<std::string, std::string>>{{"frameskip", "0"},
                                                                {"autoframeskip", "0"},
                                                                {"window", "0"},
                                                                {"samplerate", "44100"},
                                                                {"effect", "none"}}));
    // Nothing changed since MAME's files were read: nothing is sent.
    const EmulatorOptions read = o;
    EXPECT_EQ(mameLaunchArguments("/usr/games/mame", "pong", o, read, effects),
              (std::vector<std::string>{"/usr/games/mame", "pong"}));

    o.autoFrameskip = 1;
    o.frameskipEnabled = 1;
    o.frameskip = 11; // the window's gadget's top; MAME stops at 10
    o.fullscreen = 0;
    o.sampleFreq = 22050;
    o.effect = 2;
    // The scale and the artwork switch differ from the values read as well, yet no argument for
    // them is expected below.
    o.scaleX = 3.0;
    o.artwork = 1;
    // Switches go out as -name or -noname, the others as a name and its value. The frameskip of 11
    // is cut to 10, and the extra arguments come last, behind the options.
    EXPECT_EQ(mameLaunchArguments("mame", "galaga", o, read, effects, {"-rompath", "/a;/b"}),
              (std::vector<std::string>{"mame", "galaga", "-autoframeskip", "-frameskip", "10",
                                        "-window", "-samplerate", "22050", "-effect", "scanlines",
                                        "-rompath", "/a;/b"}));
    // Only the options changed; frame skipping turned off is sent as such.
    const EmulatorOptions saved = o;
    o.autoFrameskip = 0;
    o.fullscreen = 1;
    // The frameskip is still 11 and enabled in both sets of options, so it is not sent again; only
    // the two switches differ.
    EXPECT_EQ(mameLaunchArguments("mame", "galaga", o, saved, effects),
              (std::vector<std::string>{"mame", "galaga", "-noautoframeskip", "-nowindow"}));
    o.frameskip = 4;
    o.frameskipEnabled = 0; // a disabled frameskip is 0 whatever the field holds
    o.effect = 7;           // out of the chooser's range
    // The values are picked by position: 0 is frameskip and 4 is effect, as in the full list at
    // the top of this test.
    EXPECT_EQ(mameOptionValues(o, effects)[0].second, "0");
    EXPECT_EQ(mameOptionValues(o, effects)[4].second, "none");
}

TEST(MameOptions, MameValuesAsRcValues) {
    // Not const, because an unknown effect is appended to it. The cases share the list and depend
    // on their order: the first "mine" becomes index 2, and the second must find it there instead
    // of adding an index 3.
    std::vector<std::string> effects = {"none", "scanlines"};
    const std::tuple<const char*, const char*, int, const char*> cases[] = {
        {"autoframeskip", "1", SlotAutoFrameskip, "1"},
        {"frameskip", "3", SlotFrameskip, "3"},
        {"window", "0", SlotFullscreen, "1"},
        {"window", "1", SlotFullscreen, "0"},
        {"samplerate", "48000", SlotSampleFreq, "48000"},
        {"effect", "scanlines", SlotEffect, "1"},
        {"effect", "none", SlotEffect, "0"},
        {"effect", "", SlotEffect, "0"},
        {"effect", "mine", SlotEffect, "2"}, // kept: added to the chooser
        {"effect", "mine", SlotEffect, "2"},
    };
    for (const auto& [key, value, slot, text] : cases) {
        SCOPED_TRACE(std::string(key) + " " + value);
        const auto got = rcValueOfMameOption(key, value, effects);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->first, slot);
        EXPECT_EQ(got->second, text);
    }
    EXPECT_EQ(effects, (std::vector<std::string>{"none", "scanlines", "mine"}));
    // Names are matched with their letter case, so Window is unknown although window is not. The
    // key widthscale belongs to the rc files and is no option here.
    for (const char* key : {"prescale", "artwork_crop", "Window", "widthscale"})
        EXPECT_FALSE(rcValueOfMameOption(key, "1", effects).has_value()) << key;
}

TEST(MameOptions, EffectsAreThePngFilesOfTheArtpath) {
    const std::filesystem::path root = makeTempDir("joylark-effects");
    // A directory, in spite of its name, so it must not be listed as an effect.
    std::filesystem::create_directories(root / "a/bgfx.png");
    std::filesystem::create_directories(root / "b");
    for (const char* file :
         {"a/scanlines.png", "a/Aperture.png", "a/readme.txt", "a/none.png", "b/scanlines.png",
          "b/slot-mask.png", "b/x.PNG", "b/.png", "b/my.scan.png", "b/lut-default.png"})
        writeFile(root / file, "");
    // One list for all directories: scanlines is in two of them and appears once, none.png adds no
    // second "none", and the missing directory is passed over. A name with a further dot keeps its
    // ending, so my.scan.png stays whole where scanlines.png becomes scanlines.
    EXPECT_EQ(
        findMameEffects(
            {(root / "a").string(), (root / "missing").string(), (root / "b").string()}),
        (std::vector<std::string>{"none", "Aperture", "my.scan.png", "scanlines", "slot-mask"}));
    EXPECT_EQ(findMameEffects({}), (std::vector<std::string>{"none"}));
    // Reached even after a failed check, since EXPECT does not leave the test; an ASSERT above
    // would leave the directory behind.
    std::filesystem::remove_all(root);
}

} // namespace
