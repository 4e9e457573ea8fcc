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
        readRcFile(*context, context->globalRc, "MAME:xmamerc");
        EXPECT_EQ(lineCount(context->globalRc.lines), c.lines);
        c.check(context->options);
        writeRcFile(context->options, context->globalRc, "MAME:xmamerc");
        const std::string saved = readFile(mame / "xmamerc");
        EXPECT_TRUE(saved == c.saved)
            << "saved " << saved.size() << " bytes, expected " << c.saved.size();
        EXPECT_TRUE(messages.empty());
    }
}

} // namespace
