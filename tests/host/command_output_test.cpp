// A command's output kept as a file: only a whole listing replaces the
// old file, and nothing planted beside it is followed.
#include "host/command_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/temp_dir.h"
#include "host/assigns.h"
#include "host/cancel_flag.h"
#include "host/files.h"
#include "host/write_faults.h"

namespace {

const char* const oldGamelist = "old  \"Old\"\n";

class CommandOutputTest : public ::testing::Test {
  protected:
    void SetUp() override { setAssign("MAME", mame.path()); }
    void TearDown() override {
        setAssign("MAME", "");
        clearWriteFaultForTesting();
    }
    // The stand-in emulator lives apart from MAME:, so that MAME: holds
    // only what the listing leaves.
    std::string lister(std::string_view body) const {
        tools.write("lister", "#!/bin/sh\necho 'a warning' >&2\n" + std::string(body));
        ::chmod((tools / "lister").c_str(), 0755);
        return tools / "lister";
    }
    CommandOutputResult list(std::string_view body) {
        messages.clear();
        return replaceFileWithCommandOutput({lister(body), "-lf"}, mame.path(), "MAME:gamelist",
                                            [this](std::string_view b) { messages.append(b); });
    }
    std::vector<std::string> namesInMame() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mame.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir mame;
    TempDir tools;
    std::string messages;
};

TEST_F(CommandOutputTest, OnlyAWholeListingReplacesTheFile) {
    struct Case {
        const char* what;
        const char* old; // the gamelist before, nullptr: none
        std::string script;
        bool replaced;
        std::optional<std::size_t> diskFullAfter = std::nullopt;
    };
    const std::string listing = "yes 'pacman  \"Pac-Man\"' | head -n 100000\n"; // 1.8 MB
    std::string listed;
    for (int i = 0; i < 100000; ++i)
        listed += "pacman  \"Pac-Man\"\n";
    const Case cases[] = {
        {"whole listing", oldGamelist, listing, true},
        {"whole listing, no gamelist before", nullptr, listing, true},
        {"exit status 3", oldGamelist, "head -c 300 /dev/zero | tr '\\0' x\necho\nexit 3\n", false},
        {"exit status 3, no gamelist before", nullptr, listing + "exit 3\n", false},
        {"killed by a signal", oldGamelist, "echo 'a  \"A\"'\nkill -9 $$\n", false},
        {"full disk", oldGamelist, listing, false, 4096},
        {"full disk at the first byte", oldGamelist, listing, false, 0},
        {"no complete line", oldGamelist, "printf 'a  \"A\"'\n", false},
        {"no output", oldGamelist, "exit 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(mame / "gamelist");
        if (c.old)
            mame.write("gamelist", c.old);
        if (c.diskFullAfter)
            setWriteFaultForTesting(*c.diskFullAfter);
        const CommandOutputResult result = list(c.script);
        clearWriteFaultForTesting();

        EXPECT_TRUE(result.process.started);
        EXPECT_EQ(result.replaced, c.replaced);
        EXPECT_EQ(messages, "a warning\n");
        const std::optional<std::string> now = readWholeFile("MAME:gamelist");
        if (c.replaced)
            EXPECT_TRUE(now == listed);
        else if (c.old)
            EXPECT_EQ(now, c.old);
        else
            EXPECT_EQ(now, std::nullopt);
        EXPECT_EQ(namesInMame(), c.replaced || c.old ? std::vector<std::string>{"gamelist"}
                                                     : std::vector<std::string>{});
    }
}

// A listing that never ends is stopped: past the byte limit, past the line
// limit, when the disk is full, when it is cancelled. Each time the old
// gamelist stays and no temporary file is left.
TEST_F(CommandOutputTest, EndlessListingIsStoppedAndLeavesTheOldFile) {
    struct Case {
        const char* what;
        const char* script;
        CommandOutputLimits limits;
        bool cancel;
        std::optional<std::size_t> diskFullAfter;
        bool overBytes;
        bool overLines;
        Stopped stopped;
    };
    const char* endless = "yes 'pacman  \"Pac-Man\"'\n";
    const char* silent = "echo 'pacman  \"Pac-Man\"'\nsleep 100\n";
    const Case cases[] = {
        {"bytes", endless, {1 << 20, 0}, false, std::nullopt, true, false, Stopped::Refused},
        {"lines", "yes\n", {0, 10000}, false, std::nullopt, false, true, Stopped::Refused},
        {"full disk", endless, {}, false, 4096, false, false, Stopped::Refused},
        {"cancelled", silent, {}, true, std::nullopt, false, false, Stopped::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mame.write("gamelist", oldGamelist);
        if (c.diskFullAfter)
            setWriteFaultForTesting(*c.diskFullAfter);
        CancelFlag cancel;
        std::thread canceller;
        if (c.cancel)
            canceller = std::thread([&cancel] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                cancel.cancel();
            });
        const auto start = std::chrono::steady_clock::now();
        const CommandOutputResult result = replaceFileWithCommandOutput(
            {lister(c.script), "-lf"}, mame.path(), "MAME:gamelist", {}, c.limits, &cancel);
        const auto took = std::chrono::steady_clock::now() - start;
        if (canceller.joinable())
            canceller.join();
        clearWriteFaultForTesting();

        EXPECT_FALSE(result.replaced);
        EXPECT_EQ(result.overBytes, c.overBytes);
        EXPECT_EQ(result.overLines, c.overLines);
        EXPECT_EQ(result.process.stopped, c.stopped);
        EXPECT_LT(took, std::chrono::seconds(5));
        EXPECT_EQ(readWholeFile("MAME:gamelist"), oldGamelist);
        EXPECT_EQ(namesInMame(), std::vector<std::string>{"gamelist"});
    }
}

TEST_F(CommandOutputTest, RefusedTargetRunsNothing) {
    std::filesystem::create_directory(mame / "gamelist");
    const CommandOutputResult result = list("touch " + mame / "ran" + "\necho 'a  \"A\"'\n");
    EXPECT_FALSE(result.process.started);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(namesInMame(), std::vector<std::string>{"gamelist"});
}

// Links planted under temporary names, the old predictable one and one of
// the current pattern: neither is followed, and gamelist becomes a
// regular file of its own. A stale temporary file of a killed listing goes.
TEST_F(CommandOutputTest, PlantedLinksUnderTemporaryNamesAreNotFollowed) {
    TempDir elsewhere;
    elsewhere.write("victim", "precious\n");
    const std::string predictable = "gamelist." + std::to_string(::getpid()) + ".tmp";
    ASSERT_EQ(::symlink((elsewhere / "victim").c_str(), (mame / predictable).c_str()), 0);
    ASSERT_EQ(::symlink((elsewhere / "victim").c_str(), (mame / ".gamelist.AAAAAA").c_str()), 0);
    mame.write(".gamelist.x1Y2z3", "cut listing of a killed run");
    const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, (mame / ".gamelist.AAAAAA").c_str(), old, AT_SYMLINK_NOFOLLOW);
    ::utimensat(AT_FDCWD, (mame / ".gamelist.x1Y2z3").c_str(), old, 0);

    EXPECT_TRUE(list("echo 'pacman  \"Pac-Man\"'\n").replaced);

    EXPECT_EQ(readWholeFile(elsewhere / "victim"), "precious\n");
    struct stat info {};
    ASSERT_EQ(::lstat((mame / "gamelist").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(readWholeFile("MAME:gamelist"), "pacman  \"Pac-Man\"\n");
    std::vector<std::string> expected = {".gamelist.AAAAAA", "gamelist", predictable};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesInMame(), expected);
}

// The full disk for real: MAME: on a small tmpfs with the old gamelist
// on it, and a listing without end. Needs the right to
// mount (root in a container that allows it).
TEST_F(CommandOutputTest, FullFileSystemKeepsTheOldGamelist) {
    if (::mount("tmpfs", mame.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mame.path()};
    std::string old;
    for (int i = 0; i < 200; ++i)
        old += "game" + std::to_string(i) + "  \"Game " + std::to_string(i) + "\"\n";
    mame.write("gamelist", old);

    // One that would never end: stopped once the disk is full.
    const CommandOutputResult result = list("yes 'pacman  \"Pac-Man\"'\n");
    EXPECT_EQ(result.process.stopped, Stopped::Refused);
    EXPECT_FALSE(result.replaced);
    EXPECT_EQ(readWholeFile("MAME:gamelist"), old);
    EXPECT_EQ(namesInMame(), std::vector<std::string>{"gamelist"});
}

} // namespace
