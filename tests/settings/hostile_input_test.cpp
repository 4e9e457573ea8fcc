// Hostile input to the settings layer: rc files with control characters,
// very many lines or one very long line, read and written back; and ROM
// sets with awkward names, found by the scan and launched. Each must end
// soundly: no crash, no hang, no line lost, nothing run but the emulator.
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/rom_scan.h"
#include "settings/game_settings.h"
#include "settings/launch.h"
#include "settings/rc_file.h"
#include "settings_fixture.h"

namespace {

// The option lines a save appends for the slots a file lacks, with the
// given values for samplefreq, widthscale and artwork and the start values
// otherwise.
std::string optionLines(const std::set<int>& inFile, const std::string& sampleFreq = "44100",
                        const std::string& widthScale = "1", const std::string& artwork = "0") {
    const std::string lines[RcSlotCount] = {
        "autoframeskip\t0",
        "frameskip\t0",
        "fullscreen\t1",
        "samplefreq\t" + sampleFreq,
        "widthscale\t" + widthScale,
        "heightscale\t1",
        "effect\t0",
        "artwork\t" + artwork,
        "use_backdrops\t1",
        "use_overlays\t1",
        "use_bezels\t1",
    };
    std::string bytes;
    for (int slot = 0; slot < RcSlotCount; ++slot)
        if (!inFile.count(slot))
            bytes += lines[slot] + "\n";
    return bytes;
}

struct RcCase {
    const char* name;
    std::string file;
    std::int32_t lines;                                // lines read
    std::function<void(const EmulatorOptions&)> check; // the values read
    std::string saved;                                 // the file after a save
};

std::vector<RcCase> rcCases() {
    std::vector<RcCase> cases;

    // Control characters make a line no pair; the line itself is kept.
    const std::string control = std::string("fs\x01 3\n\x1b[2Jws 2\nfullscreen 0\x07\n") +
                                std::string("\0hs 3\n", 6) + "sf 22050\n\x7f\x08\x0c\nartwork\t1\n";
    cases.push_back({"control characters", control, 7,
                     [](const EmulatorOptions& o) {
                         EXPECT_EQ(o.frameskip, 1);
                         EXPECT_EQ(o.scaleX, 1.0);
                         EXPECT_EQ(o.fullscreen, 1);
                         EXPECT_EQ(o.scaleY, 1.0);
                         EXPECT_EQ(o.sampleFreq, 22050);
                         EXPECT_EQ(o.artwork, 1);
                     },
                     std::string("fs\x01 3\n\x1b[2Jws 2\nfullscreen 0\x07\n") +
                         std::string("\0hs 3\n", 6) +
                         "samplefreq\t22050\n\x7f\x08\x0c\nartwork\t1\n" +
                         optionLines({3, 7}, "22050", "1", "1")});

    // 100,000 lines, two options among them: the one in the middle and the
    // last line.
    std::string many, manySaved;
    for (int n = 1; n <= 100000; ++n) {
        const std::string line = n == 50000 ? "sf 8000"
                                 : n == 100000
                                     ? "ws 2"
                                     : "setting" + std::to_string(n) + " " + std::to_string(n);
        many += line + "\n";
        manySaved += (n == 50000    ? "samplefreq\t8000"
                      : n == 100000 ? "widthscale\t2"
                                    : line) +
                     "\n";
    }
    cases.push_back({"100,000 lines", many, 100000,
                     [](const EmulatorOptions& o) {
                         EXPECT_EQ(o.sampleFreq, 8000);
                         EXPECT_EQ(o.scaleX, 2.0);
                     },
                     manySaved + optionLines({3, 4}, "8000", "2")});

    // A line of 1 MB that is one word, and a value of 1 MB that is a
    // number far beyond any scale (clamped to 8).
    const std::string word(1 << 20, 'k');
    const std::string huge = "1" + std::string(1 << 20, '0');
    cases.push_back(
        {"1 MB lines", "sf 11025\n" + word + "\nws " + huge + "\n", 3,
         [](const EmulatorOptions& o) {
             EXPECT_EQ(o.sampleFreq, 11025);
             EXPECT_EQ(o.scaleX, 8.0);
             EXPECT_EQ(o.scaleXText, "8");
         },
         "samplefreq\t11025\n" + word + "\nwidthscale\t8\n" + optionLines({3, 4}, "11025", "8")});
    return cases;
}

TEST_F(SettingsTest, HostileRcFilesAreReadAndWrittenWithoutLoss) {
    for (const RcCase& c : rcCases()) {
        SCOPED_TRACE(c.name);
        context->options = startOptions();
        messages.clear();
        writeFile(mame / "xmamerc", c.file);
        readRcFile(*context, context->globalRcLines, context->globalRcKeys, "MAME:xmamerc");
        EXPECT_EQ(lineCount(context->globalRcLines), c.lines);
        c.check(context->options);
        writeRcFile(*context, context->globalRcLines, context->globalRcKeys, "MAME:xmamerc");
        const std::string saved = readFile(mame / "xmamerc");
        EXPECT_TRUE(saved == c.saved)
            << "saved " << saved.size() << " bytes, expected " << c.saved.size();
        EXPECT_TRUE(messages.empty());
    }
}

// ROM sets whose names a shell would read as something else, or that are
// no valid UTF-8, or as long as a file name can be: each is found byte for
// byte, launched as one argument (one that looks like an option is
// refused), and saves its settings. The stand-in emulator records its
// arguments one a line.
TEST_F(SettingsTest, AwkwardRomNamesAreScannedLaunchedAndKeepTheirSettings) {
    const std::vector<std::string> names = {
        "with spaces",
        "it's \"quoted\"",
        "a;b",
        "$(touch pwned)",
        "`touch pwned2`",
        "%s%n%x",
        "-listxml",
        "\xff\xfe(\xc3",
        std::string(255, 'n'),
        std::string(251, 'z'),
    };
    std::filesystem::create_directories(mame / "roms");
    for (const std::string& name : names) {
        if (name.size() == 251)
            writeFile(mame / "roms" / (name + ".zip"), "");
        else
            std::filesystem::create_directory(mame / "roms" / name);
    }
    writeFile(mame / "xMAME.SDL", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args\n");
    ASSERT_EQ(::chmod((mame / "xMAME.SDL").c_str(), 0755), 0);

    ASSERT_TRUE(scanRomDirectory(context->romSets, *context, "MAME:roms"));
    std::multiset<std::string> scanned;
    for (const GameEntry& entry : context->romSets.entries) {
        scanned.emplace(entry.name);
        EXPECT_EQ(entry.description, entry.name);
    }
    EXPECT_EQ(scanned, std::multiset<std::string>(names.begin(), names.end()));
    ASSERT_EQ(context->categories[ListAvailable].size(), names.size());

    context->window = reinterpret_cast<QWidget*>(std::uintptr_t{0x10});
    for (const auto& row : context->categories[ListAvailable].rows) {
        const std::string name(row->entry->name);
        SCOPED_TRACE(name);
        messages.clear();
        std::filesystem::remove(mame / "args");
        context->categories.selected = row.get();
        EXPECT_TRUE(launchEmulator(*context));
        if (name.front() == '-') {
            EXPECT_EQ(messages, std::vector<std::string>{"Error: Invalid game name"});
            EXPECT_FALSE(std::filesystem::exists(mame / "args"));
            continue;
        }
        EXPECT_TRUE(messages.empty());
        const std::string args = readFile(mame / "args");
        EXPECT_EQ(args.substr(0, args.find('\n')), name);
        EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 14); // name and 13 options
    }
    // Each keeps its own settings file "<set>rc" in MAME:rc, wherever the
    // host allows a file name that long.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        messages.clear();
        saveGameSettings(*context, name);
        const bool fits = name.size() + 2 <= 255;
        EXPECT_EQ(messages, fits ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Error: Could not write prefs file"});
        std::error_code tooLong;
        EXPECT_EQ(std::filesystem::exists(mame / "rc" / (name + "rc"), tooLong), fits);
    }
    for (const char* made : {"pwned", "pwned2"}) {
        EXPECT_FALSE(std::filesystem::exists(mame / made)) << made;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / made)) << made;
    }
}

} // namespace
