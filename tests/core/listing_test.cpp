// The headless listing of the built program: `joylark --list [VIEW] [--filter TEXT]`.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "host/child_process.h"
#include "program_fixture.h"

namespace {

struct ListRun {
    ProcessResult result;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs the built program on the fixture's directory and waits for it. Standard output goes to a
// file and is read back once the process has ended, which leaves the callback with standard error
// alone, so a test can check the two separately.
ListRun list(const ProgramFixture& f, std::vector<std::string> extra) {
    std::vector<std::string> argv = {JOYLARK_BINARY, "--mame-dir", f.mameDir, "--list"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    ListRun run;
    ProcessIo io;
    // Beside the MAME directory, not in it, so the capture is never among the files the program
    // looks at.
    io.stdoutFile = f.mameDir + ".out";
    io.onOutput = [&run](std::string_view bytes) { run.errors.append(bytes); };
    run.result = runProcess(argv, f.mameDir, io);
    std::ifstream in(io.stdoutFile, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(io.stdoutFile);
    return run;
}

TEST(Listing, PrintsTheViewInItsOrder) {
    ProgramFixture f;
    f.write("gamelist", "Name: Description:\npacman \"Pac-Man\"\ngalaga \"Galaga\"\n");
    f.write("romlists", "Preferred:\ngalaga\n");
    const ListRun available = list(f, {});
    EXPECT_TRUE(available.result.exitedNormally);
    EXPECT_EQ(available.result.exitStatus, 0);
    // The roms directory decides what is listed: dkong has no gamelist entry and still appears,
    // with its set name as its description. The order is not that of the gamelist, where pacman
    // comes first.
    EXPECT_EQ(available.output, "dkong\tdkong\ngalaga\tGalaga\npacman\tPac-Man\n");
    const ListRun preferred = list(f, {"preferred"});
    EXPECT_EQ(preferred.output, "galaga\tGalaga\n");
    // The listing writes nothing but a gamelist start-up would create.
    EXPECT_EQ(f.read("romlists"), "Preferred:\ngalaga\n");
    // Filtered: the games that match, best first, as the window shows them.
    f.write("gamelist", "Name: Description:\nmspacman \"Ms. Pac-Man\"\npacman \"Pac-Man\"\n"
                        "galaga \"Galaga\"\n");
    // An empty archive is enough for a set to count as present.
    f.write("roms/mspacman.zip", "");
    const ListRun filtered = list(f, {"--filter", "pacman"});
    EXPECT_EQ(filtered.result.exitStatus, 0);
    // Both the gamelist and the alphabet put mspacman first, so pacman can lead only by being the
    // better match.
    EXPECT_EQ(filtered.output, "pacman\tPac-Man\nmspacman\tMs. Pac-Man\n");
    EXPECT_EQ(list(f, {"--filter=zzz"}).output, "");
}

TEST(Listing, WithoutRomsFailsWithTheStartUpMessage) {
    ProgramFixture f;
    // Emptied but still there, so that the run meets a directory without sets and not a missing
    // one.
    std::filesystem::remove_all(f.path("roms"));
    std::filesystem::create_directory(f.path("roms"));
    const ListRun run = list(f, {});
    EXPECT_EQ(run.result.exitStatus, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("Error: No ROMs found in MAME:roms"), std::string::npos);
}

} // namespace
