// The rc writer: option lines replaced in place with their written keys,
// missing ones appended in slot order, every other line kept, and the old
// file kept whole when the new one cannot be written.
#include <functional>
#include <set>

#include "host/write_faults.h"
#include "settings/rc_file.h"
#include "settings_fixture.h"

namespace {

// The eleven option lines for the start values, in slot order.
const char* const startLines[RcSlotCount] = {
    "autoframeskip\t0", "frameskip\t0",    "fullscreen\t1", "samplefreq\t44100",
    "widthscale\t1",    "heightscale\t1",  "effect\t0",     "artwork\t0",
    "use_backdrops\t1", "use_overlays\t1", "use_bezels\t1",
};

std::string joinLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\n";
    return bytes;
}

// The lines a save appends for the start values of every slot not listed.
std::string appendedExcept(const std::set<int>& inFile) {
    std::vector<std::string> lines;
    for (int slot = 0; slot < RcSlotCount; ++slot)
        if (!inFile.count(slot))
            lines.emplace_back(startLines[slot]);
    return joinLines(lines);
}

class RcWriterTest : public SettingsTest {
  protected:
    void read(std::string_view bytes) {
        writeFile(mame / "xmamerc", bytes);
        readRcFile(*context, context->globalRc, "MAME:xmamerc");
    }
    void save(std::string_view path = "MAME:xmamerc") {
        writeRcFile(context->options, context->globalRc, path);
    }
};

struct WriteCase {
    const char* what;
    const char* bytes; // nullptr: no file
    std::function<void(EmulatorOptions&)> change;
    std::string expected;
};

TEST_F(RcWriterTest, WhatEachFileBecomes) {
    const auto none = [](EmulatorOptions&) {};
    const WriteCase cases[] = {
        {"no file: the eleven lines in slot order", nullptr, none, appendedExcept({})},
        {"a ws line as line 4 is rewritten in place",
         "# a\nsamplefreq 22050\nfullscreen 0\nws 1.5\n",
         [](EmulatorOptions& o) { o.scaleX = 1.2; },
         "# a\nsamplefreq\t22050\nfullscreen\t0\nwidthscale\t1.19999999\n" +
             appendedExcept({SlotSampleFreq, SlotFullscreen, SlotWidthScale})},
        {"other lines stay in their places, byte for byte",
         "# Video\r\nfs 3\n  videomode\t 2 \nafs 1\nfullscreen 0\n# Sound caf\xe9\nsf 8000\n"
         "ws 2\nhs 3\nef 1\nsoundcard  -1\nart 1\nbackdrop 0\noverlay 0\nbezel 0\n# end",
         none,
         "# Video\nframeskip\t3\n  videomode\t 2 \nautoframeskip\t1\nfullscreen\t0\n"
         "# Sound caf\xe9\nsamplefreq\t8000\nwidthscale\t2\nheightscale\t3\neffect\t1\n"
         "soundcard  -1\nartwork\t1\nuse_backdrops\t0\nuse_overlays\t0\nuse_bezels\t0\n# end\n"},
        {"of two frameskip lines only the later is rewritten", "frameskip 2\nframeskip 3\n",
         [](EmulatorOptions& o) { o.frameskip = 5; },
         "frameskip 2\nframeskip\t5\n" + appendedExcept({SlotFrameskip})},
        {"a frameskip line with a comment word stays; a new one is appended",
         "frameskip 5 # fast\n", none, "frameskip 5 # fast\n" + appendedExcept({})},
        {"CR LF in, LF out; empty lines gone", "fs 2\r\n\r\nsf 8000\r\n", none,
         "frameskip\t2\nsamplefreq\t8000\n" + appendedExcept({SlotFrameskip, SlotSampleFreq})},
        {"a disabled frameskip is written as 0", "fs 3\n",
         [](EmulatorOptions& o) { o.frameskipEnabled = 0, o.frameskip = 4; },
         "frameskip\t0\n" + appendedExcept({SlotFrameskip})},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        context->options = startOptions();
        std::filesystem::remove(mame / "xmamerc");
        if (c.bytes)
            read(c.bytes);
        else
            readRcFile(*context, context->globalRc, "MAME:xmamerc");
        c.change(context->options);
        save();
        EXPECT_EQ(readFile(mame / "xmamerc"), c.expected);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

TEST_F(RcWriterTest, SavingTwiceGivesTheSameFile) {
    read("# keep\nws 2\nvideomode 1\nfs 0\n");
    save();
    const std::string first = readFile(mame / "xmamerc");
    const std::int32_t lines = lineCount(context->globalRc.lines);
    save();
    EXPECT_EQ(readFile(mame / "xmamerc"), first);
    EXPECT_EQ(lineCount(context->globalRc.lines), lines);
    for (std::int32_t n : context->globalRc.keys.lineOf)
        EXPECT_GT(n, 0);
}

// What is written reads back as the same values. A fixed frameskip is
// written after autoframeskip and turns it off when read, so the two are
// switched on one at a time.
TEST_F(RcWriterTest, WrittenValuesReadBack) {
    for (const bool fixedFrameskip : {false, true}) {
        EmulatorOptions& o = context->options;
        o.autoFrameskip = !fixedFrameskip, o.frameskipEnabled = fixedFrameskip;
        o.frameskip = fixedFrameskip ? 7 : 0, o.fullscreen = 0, o.sampleFreq = 22050;
        o.scaleX = 2.5, o.scaleXText = "2.5", o.scaleY = 0.75, o.scaleYText = "0.75";
        o.effect = 3, o.artwork = 1, o.backdrop = 0, o.overlay = 0, o.bezel = 0;
        const std::string written = describe(o);
        save();
        context->options = startOptions();
        readRcFile(*context, context->globalRc, "MAME:xmamerc");
        EXPECT_EQ(describe(context->options), written);
    }
}

TEST_F(RcWriterTest, FailedWriteKeepsTheOldFile) {
    const std::string old = "# mine\nfs 3\nsoundcard 2\n";
    read(old);
    context->options.scaleX = 2;
    setWriteFaultForTesting(10);
    save();
    clearWriteFaultForTesting();
    EXPECT_EQ(messages, std::vector<std::string>{"Error while writing prefs file"});
    EXPECT_EQ(readFile(mame / "xmamerc"), old);
    // The list carries the update, so the next save writes it.
    messages.clear();
    save();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(mame / "xmamerc"),
              "# mine\nframeskip\t3\nsoundcard 2\n" +
                  joinLines({"autoframeskip\t0", "fullscreen\t1", "samplefreq\t44100",
                             "widthscale\t2", "heightscale\t1", "effect\t0", "artwork\t0",
                             "use_backdrops\t1", "use_overlays\t1", "use_bezels\t1"}));
}

TEST_F(RcWriterTest, FileThatCannotBeCreatedIsReported) {
    context->options.effect = 2;
    save("MAME:nodir/xmamerc");
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write prefs file"});
    EXPECT_FALSE(std::filesystem::exists(mame / "nodir"));

    // Once it can be created, the file holds the updates of both calls.
    std::filesystem::create_directory(mame / "nodir");
    context->options.fullscreen = 0;
    messages.clear();
    save("MAME:nodir/xmamerc");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(mame / "nodir/xmamerc"),
              joinLines({"autoframeskip\t0", "frameskip\t0", "fullscreen\t0", "samplefreq\t44100",
                         "widthscale\t1", "heightscale\t1", "effect\t2", "artwork\t0",
                         "use_backdrops\t1", "use_overlays\t1", "use_bezels\t1"}));

    // A directory, or a link to something that is no file, where the rc
    // file should be: the file cannot be opened for writing either.
    std::filesystem::create_directory(mame / "rc");
    std::filesystem::create_directory(mame / "rc/pacmanrc");
    std::filesystem::create_symlink("/dev/null", mame / "rc/galagarc");
    for (const char* path : {"MAME:rc/pacmanrc", "MAME:rc/galagarc"}) {
        SCOPED_TRACE(path);
        messages.clear();
        save(path);
        EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write prefs file"});
    }
    EXPECT_TRUE(std::filesystem::is_empty(mame / "rc/pacmanrc"));
    EXPECT_TRUE(std::filesystem::is_character_file(mame / "rc/galagarc"));

    setAssign("MAME", "");
    messages.clear();
    save();
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not write prefs file"});
}

TEST(SetLineOrAppend, ReplacesAppendsOrLeavesAlone) {
    LineList list;
    EXPECT_EQ(setLineOrAppend(list, 0, "a"), 1);
    EXPECT_EQ(setLineOrAppend(list, 0, "b"), 2);
    EXPECT_EQ(setLineOrAppend(list, 1, "c"), 1);
    EXPECT_EQ(setLineOrAppend(list, 5, "d"), 5);
    EXPECT_EQ(list.lines, (std::vector<std::string>{"c", "b"}));
}

} // namespace
