// Makes the full-scale MAME directory in the directory given, for the
// whole-program figures and for trying the program at full size:
//   make_fixture DIR [--games N] [--no-screenshots]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "fixture.h"

// Reads the arguments into a size record, has the shared fixture code build the directory, then
// prints what was made. The exit status is 2 for a bad command line, 1 when the building throws
// and 0 otherwise.
int main(int argc, char** argv) {
    FixtureSizes sizes;
    const char* directory = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--games" && i + 1 < argc) {
            // One number sets both counts, so they stay equal. Text that is no number gives 0,
            // which the check for at least 4 games turns away.
            sizes.games = sizes.romEntries = std::atoi(argv[++i]);
        } else if (argument == "--no-screenshots") {
            sizes.screenshots = false;
        } else if (!directory && !argument.starts_with("-")) {
            directory = argv[i];
        } else {
            // A second directory, an unknown option or a last --games without its number ends
            // here. Clearing the directory leads to the usage message, and stopping at once keeps
            // a later argument from filling it again.
            directory = nullptr;
            break;
        }
    }
    if (!directory || sizes.games < 4) {
        std::fprintf(stderr, "usage: make_fixture DIR [--games N] [--no-screenshots]\n");
        return 2;
    }
    try {
        const FullScaleFixture fixture = makeFullScaleFixture(directory, sizes);
        std::printf("%s: %zu games (%ju bytes of gamelist), %zu unknown ROM sets, "
                    "%zu rc files, %d sets in romlists, %zu screenshots\n",
                    directory, fixture.setNames.size(), fixture.gamelistBytes,
                    fixture.unknownSets.size(), fixture.rcSets.size(), fixture.sizes.categorySets,
                    fixture.screenshotSets.size());
        // With --no-screenshots the list may be empty, and front() on an empty list is undefined.
        std::printf("screenshot set: %s\nlarge rc set: %s\n",
                    fixture.screenshotSets.empty() ? "" : fixture.screenshotSets.front().c_str(),
                    fixture.largeRcSet.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fixture: %s\n", error.what());
        return 1;
    }
    return 0;
}
