// Child processes: the argument vector arrives unchanged, the working
// directory, where the output goes, and how the child ended.
#include "host/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/temp_dir.h"
#include "host/cancel_flag.h"
#include "host/files.h"

namespace {

class ChildProcessTest : public ::testing::Test {
  protected:
    // A stand-in program: a script in the scratch directory.
    std::string script(std::string_view name, std::string_view body, mode_t mode = 0755) {
        dir.write(name, "#!/bin/sh\n" + std::string(body));
        ::chmod((dir / name).c_str(), mode);
        return dir / name;
    }
    static ProcessIo collectInto(std::string& out) {
        ProcessIo io;
        io.onOutput = [&out](std::string_view bytes) { out.append(bytes); };
        return io;
    }

    TempDir dir;
};

TEST_F(ChildProcessTest, ArgumentsArriveOneByOneAndUnchanged) {
    ::mkdir((dir / "work").c_str(), 0777);
    const std::string recorder =
        script("record", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args\npwd > cwd\n");
    const std::vector<std::string> argv = {
        recorder, "pacman",     "-scale",    "2.5", "two words", "it's \"quoted\"",
        "a;b",    "$(touch x)", "`touch y`", "*",   "",
    };
    const ProcessResult result = runProcess(argv, dir / "work", {});
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitStatus, 0);

    EXPECT_EQ(readWholeFile(dir / "work/args"), "[pacman]\n[-scale]\n[2.5]\n[two words]\n"
                                                "[it's \"quoted\"]\n[a;b]\n[$(touch x)]\n"
                                                "[`touch y`]\n[*]\n[]\n");
    EXPECT_EQ(readWholeFile(dir / "work/cwd"), dir / "work\n");
    for (const char* made : {"x", "y", "work/x", "work/y"})
        EXPECT_EQ(examinePath(dir / made), EntryKind::Missing) << made;
}

TEST_F(ChildProcessTest, CommandTextJoinsBySingleSpaces) {
    EXPECT_EQ(commandText({"MAME:xMAME.SDL", "pacman", "-scale", "2.5"}),
              "MAME:xMAME.SDL pacman -scale 2.5");
    EXPECT_EQ(commandText({"a b", "", "c"}), "a b  c");
    EXPECT_EQ(commandText({}), "");
}

TEST_F(ChildProcessTest, StandardOutputToAFile) {
    const std::string lister = script("lister", "echo line one\necho problem >&2\necho line two\n");
    dir.write("gamelist", "an old and much longer catalogue that must be truncated\n");
    std::string console;
    ProcessIo io = collectInto(console);
    io.stdoutFile = dir / "gamelist";
    const ProcessResult result = runProcess({lister, "-lf"}, dir.path(), io);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(readWholeFile(dir / "gamelist"), "line one\nline two\n");
    EXPECT_EQ(console, "problem\n");
}

// The answer on standard output apart from the messages on standard error,
// both far more than a pipe holds, so neither pipe may wait for the other.
TEST_F(ChildProcessTest, StandardOutputApartFromStandardError) {
    const std::string both =
        script("both", "for i in $(seq 1 20000); do echo \"out $i\"; echo \"err $i\" >&2; done\n");
    std::string out;
    std::string err;
    ProcessIo io;
    io.onOutput = [&err](std::string_view bytes) { err.append(bytes); };
    io.onStdout = [&out](std::string_view bytes) { out.append(bytes); };
    const ProcessResult result = runProcess({both}, dir.path(), io);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitStatus, 0);
    std::string wantOut;
    std::string wantErr;
    for (int i = 1; i <= 20000; ++i) {
        wantOut += "out " + std::to_string(i) + "\n";
        wantErr += "err " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(out, wantOut);
    EXPECT_EQ(err, wantErr);
}

// Far more than a pipe holds: a reader that waited for the end first would
// never see it.
TEST_F(ChildProcessTest, OutputCallbackReceivesEverything) {
    const std::size_t size = 5 * 1024 * 1024;
    const std::string chatty = script("chatty", "echo start >&2\nhead -c " + std::to_string(size) +
                                                    " /dev/zero | tr '\\0' 'm'\necho end >&2\n");
    std::string console;
    std::size_t chunks = 0;
    ProcessIo io;
    io.onOutput = [&](std::string_view bytes) {
        console.append(bytes);
        ++chunks;
    };
    const ProcessResult result = runProcess({chatty}, dir.path(), io);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitStatus, 0);
    ASSERT_EQ(console.size(), size + 10);
    EXPECT_EQ(console.substr(0, 6), "start\n");
    EXPECT_EQ(console.substr(console.size() - 4), "end\n");
    EXPECT_EQ(console.find_first_not_of('m', 6), size + 6);
    EXPECT_GT(chunks, 1u); // passed on as it came, not in one piece at the end

    // With no callback the output is read and dropped; the child still ends.
    EXPECT_TRUE(runProcess({chatty}, dir.path(), {}).exitedNormally);
}

// A child that fills its pipe (a megabyte) and ends while the reader rests
// between reads: what is left in the pipe at its end is all passed on.
TEST_F(ChildProcessTest, WhatIsLeftInAFullPipeAtTheEndArrives) {
    for (const std::size_t size :
         {std::size_t{1} << 20, (std::size_t{1} << 20) + 1, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        const std::string filler =
            script("filler", "printf x\nhead -c " + std::to_string(size - 1) + " /dev/zero\n");
        for (const bool ownStdout : {false, true}) {
            std::size_t got = 0;
            ProcessIo io;
            (ownStdout ? io.onStdout : io.onOutput) = [&got](std::string_view b) {
                got += b.size();
            };
            EXPECT_EQ(runProcess({filler}, dir.path(), io).exitStatus, 0);
            EXPECT_EQ(got, size) << (ownStdout ? "own stdout pipe" : "one pipe");
        }
    }
}

// A process the child leaves behind keeps the output pipe open: the wait is
// for the child itself, and everything the child wrote has arrived.
TEST_F(ChildProcessTest, WaitsForTheChildNotForWhatItLeavesBehind) {
    const std::string leaver =
        script("leaver", "rm -f late\necho before\n{ sleep 5; touch late; } &\n"
                         "echo $! > helper\necho after >&2\nexit 4\n");
    // Standard output shared with the messages, and on a pipe of its own.
    for (const bool ownStdout : {false, true}) {
        SCOPED_TRACE(ownStdout ? "own stdout pipe" : "one pipe");
        std::string console;
        std::string answer;
        ProcessIo io = collectInto(console);
        if (ownStdout)
            io.onStdout = [&answer](std::string_view bytes) { answer.append(bytes); };
        const ProcessResult result = runProcess({leaver}, dir.path(), io);
        // The helper has not got that far: the wait did not wait for it.
        EXPECT_EQ(examinePath(dir / "late"), EntryKind::Missing);
        const pid_t helper = std::stoi(readWholeFile(dir / "helper").value_or("-1"));
        if (helper > 0)
            ::kill(helper, SIGKILL);
        ASSERT_TRUE(result.started);
        EXPECT_TRUE(result.exitedNormally);
        EXPECT_EQ(result.exitStatus, 4);
        EXPECT_EQ(console + answer, ownStdout ? "after\nbefore\n" : "before\nafter\n");
    }
}

// A window is given its turns while a silent child runs.
TEST_F(ChildProcessTest, WhileWaitingIsCalledWhileTheChildRuns) {
    int turns = 0;
    ProcessIo io;
    io.whileWaiting = [&turns] { ++turns; };
    const ProcessResult result = runProcess({script("quiet", "sleep 0.4\n")}, dir.path(), io);
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_GE(turns, 4);
}

// Whether a process is still there, a zombie not counted.
bool processAlive(pid_t pid) {
    const std::optional<std::string> stat = readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return false;
    const std::size_t close = stat->rfind(')');
    return close == std::string::npos || stat->substr(close + 2, 1) != "Z";
}

// A child the program no longer waits for is stopped, with whatever it
// started in the background: by its Cancel, by the program's quit, by
// its time limit, by the caller's limit on its output; one that shrugs
// off SIGTERM is killed.
TEST_F(ChildProcessTest, StoppedChildrenGoWithTheirGroup) {
    struct Case {
        const char* what;
        const char* body;
        std::function<void(ProcessIo&, CancelFlag&)> arrange;
        std::function<void(CancelFlag&)> meanwhile; // 100 ms after the start
        Stopped stopped;
        int signal;
    };
    const char* hangs = "sleep 100 & echo $! > helper\nwhile :; do sleep 1; done\n";
    const Case cases[] = {
        {"cancelled", hangs, [](ProcessIo& io, CancelFlag& f) { io.cancel = &f; },
         [](CancelFlag& f) { f.cancel(); }, Stopped::Cancelled, SIGTERM},
        {"quit", hangs, [](ProcessIo&, CancelFlag&) {}, [](CancelFlag&) { requestQuit(true); },
         Stopped::Cancelled, SIGTERM},
        {"time limit",
         hangs,
         [](ProcessIo& io, CancelFlag&) { io.timeLimitMs = 300; },
         {},
         Stopped::TimedOut,
         SIGTERM},
        {"output refused",
         "sleep 100 & echo $! > helper\nyes\n",
         [](ProcessIo& io, CancelFlag&) {
             auto seen = std::make_shared<std::size_t>(0);
             io.onStdout = [seen](std::string_view b) { *seen += b.size(); };
             io.keepGoing = [seen] { return *seen < 1000000; };
         },
         {},
         Stopped::Refused,
         SIGTERM},
        {"SIGTERM ignored", "trap '' TERM\nsleep 100 & echo $! > helper\nwhile :; do :; done\n",
         [](ProcessIo& io, CancelFlag& f) { io.cancel = &f; }, [](CancelFlag& f) { f.cancel(); },
         Stopped::Cancelled, SIGKILL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir / "helper");
        CancelFlag flag;
        ProcessIo io;
        c.arrange(io, flag);
        std::thread other;
        if (c.meanwhile) {
            other = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                c.meanwhile(flag);
            });
        }
        const auto start = std::chrono::steady_clock::now();
        const ProcessResult result = runProcess({script("hang", c.body)}, dir.path(), io);
        const auto took = std::chrono::steady_clock::now() - start;
        if (other.joinable())
            other.join();
        resetQuitForTesting();

        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.stopped, c.stopped);
        EXPECT_FALSE(result.exitedNormally);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_LT(took, std::chrono::seconds(5));
        const pid_t helper = std::stoi(readWholeFile(dir / "helper").value_or("0"));
        ASSERT_GT(helper, 0);
        for (int i = 0; i < 100 && processAlive(helper); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(processAlive(helper)) << "the child's background process was left";
    }
}

TEST_F(ChildProcessTest, HowTheChildEnded) {
    struct Case {
        const char* body;
        bool exitedNormally;
        int exitStatus;
        int signal;
    };
    const Case cases[] = {
        {"exit 0\n", true, 0, 0},
        {"exit 3\n", true, 3, 0},
        {"exit 255\n", true, 255, 0},
        {"kill -KILL $$\n", false, 0, SIGKILL},
        {"kill -TERM $$\n", false, 0, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const ProcessResult result = runProcess({script("end", c.body)}, dir.path(), {});
        EXPECT_TRUE(result.started);
        EXPECT_EQ(result.exitedNormally, c.exitedNormally);
        if (c.exitedNormally)
            EXPECT_EQ(result.exitStatus, c.exitStatus);
        else
            EXPECT_EQ(result.signal, c.signal);
    }
}

TEST_F(ChildProcessTest, ProgramsThatCannotRun) {
    const std::string notExecutable = script("plain", "exit 0\n", 0644);
    const std::vector<std::vector<std::string>> cases = {
        {notExecutable},
        {dir / "missing"},
        {"joylark-no-such-program-on-path"},
        {},
    };
    for (const std::vector<std::string>& argv : cases) {
        SCOPED_TRACE(commandText(argv));
        EXPECT_FALSE(runProcess(argv, dir.path(), {}).started);
    }
    // A working directory that does not exist stops the start as well.
    EXPECT_FALSE(runProcess({script("fine", "exit 0\n")}, dir / "nowhere", {}).started);
}

TEST_F(ChildProcessTest, ProgramFoundOnPath) {
    const ProcessResult result = runProcess({"false"}, dir.path(), {});
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.exitedNormally);
    EXPECT_EQ(result.exitStatus, 1);
}

// A relative program path means the path from our current directory, even
// though the child runs in another one ("--mame-dir mame" gives the
// program "mame/xMAME.SDL" with the working directory "mame").
TEST_F(ChildProcessTest, RelativeProgramPathWithAnotherWorkingDirectory) {
    ::mkdir((dir / "mame").c_str(), 0777);
    script("mame/xMAME.SDL", "pwd > ran\n");
    const std::string here = std::filesystem::current_path();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const ProcessResult result = runProcess({"mame/xMAME.SDL"}, "mame", {});
    ASSERT_EQ(::chdir(here.c_str()), 0);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(readWholeFile(dir / "mame/ran"), dir / "mame\n");
}

} // namespace
