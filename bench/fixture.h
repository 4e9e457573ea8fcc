// A MAME directory at the size of a current emulator, made on disk for the
// benchmarks and the whole-program figures: the listing, the ROM sets, the
// settings files, the categories, the executable and screenshots. The
// contents are the same for the same sizes on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_dir.h"

struct FixtureSizes {
    int games = 45000;           // lines of the gamelist, one set each
    int romEntries = 45000;      // entries of roms/, some of them unknown sets
    int unknownRoms = 50;        // entries of roms/ that the catalogue does not name
    int rcFiles = 2000;          // per-game files in rc/
    int largeRcLines = 1000;     // lines of the one large per-game file
    int globalRcLines = 300;     // lines of xmamerc
    int categorySets = 10000;    // sets named in romlists (at most games / 4)
    int setsPerScreenshot = 100; // one 640 x 480 PNG per this many sets; 0: none
    bool screenshots = true;
};

// Where each of the sets named in romlists stands. categorySet(k) for k in
// 0 .. categorySets-1 falls into these ranges (scaled to categorySets for
// other sizes: the bounds are fifths and tenths of it):
//   [0, 20%)   hidden; k % 4 == 1, 2, 3 also remembered as preferred,
//              working, non-working
//   [20%, 50%) preferred; odd k also working
//   [50%, 80%) working
//   [80%, 100%) non-working
struct FullScaleFixture {
    std::filesystem::path mameDirectory;
    FixtureSizes sizes;
    std::vector<std::string> setNames; // the catalogue, in gamelist order
    std::uintmax_t gamelistBytes = 0;
    std::vector<std::string> unknownSets;     // in roms/, not in the catalogue
    std::vector<std::string> setsWithoutRoms; // in the catalogue, not in roms/
    std::vector<std::string> rcSets;          // sets with a file in rc/
    std::vector<std::string> screenshotSets;  // sets with a "<set>.png"
    std::string largeRcSet;                   // the set whose rc file is large
    std::string plainSet;                     // on disk, in no category, no rc file

    const std::string& categorySet(int k) const;
    // The bounds above for these sizes: hidden, preferred, working, non-working, end.
    int categoryBound(int which) const;
};

// Makes the directory (created when missing) and everything in it. Throws
// std::runtime_error when a file cannot be written.
FullScaleFixture makeFullScaleFixture(const std::filesystem::path& mameDirectory,
                                      const FixtureSizes& sizes = {});

// Only the names and descriptions the gamelist would hold, nothing written:
// the same sets as makeFullScaleFixture gives for the same count.
std::vector<std::pair<std::string, std::string>> fixtureGames(int count);

// The listing's bytes for those games, as "mame -listfull" prints them.
std::string formatListFull(const std::vector<std::pair<std::string, std::string>>& games);

// The bytes of an rc file of that many lines: comments, option lines the
// program knows (each once, from the first lines on) and others it keeps.
std::string makeRcText(int lines, unsigned seed);

// A 640 x 480 PNG whose pixels vary like a game's screen, so it neither
// compresses to nothing nor is noise.
std::string makeScreenshotPng(int width = 640, int height = 480);

// The removal of a fresh directory (makeTempDir, under $TMPDIR) with all
// that is in it.
void removeDirectory(const std::filesystem::path& directory);
