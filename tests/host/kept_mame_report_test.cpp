// The kept report: read back while nothing it depends on changed, and
// refused after each kind of change a user or an upgrade makes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "common/temp_dir.h"
#include "host/files.h"
#include "host/kept_mame_report.h"

namespace {

namespace fs = std::filesystem;

struct KeptReportTest : ::testing::Test {
    TempDir dir;
    std::string home = dir / "home";
    std::string program = dir / "mame";
    std::string working = dir / "home";
    std::string kept = dir / "cache/joylark/showconfig";
    std::map<std::string, std::string> variables{{"HOME", home}};
    EnvironmentLookup environment = [this](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    // MAME's report names ~/.mame (holding mame.ini) and a folder of its
    // own that holds none yet.
    std::string report = "# CORE SEARCH PATH OPTIONS\n"
                         "inipath                   $HOME/.mame;" +
                         dir / "etc" +
                         "\n"
                         "rompath                   $HOME/mame/roms\n";

    void SetUp() override {
        fs::create_directories(home + "/.mame");
        fs::create_directories(dir / "etc");
        dir.write("home/.mame/mame.ini", "rompath $HOME/mame/roms\n");
        dir.write("mame", "#!/bin/sh\n");
    }

    bool keepNow() {
        const auto key = mameReportKey(*reportInipath(report), program, working, environment);
        return key && keepMameReport(kept, report, *key);
    }
    std::optional<std::string> readBack() {
        return readKeptMameReport(kept, program, working, environment);
    }
};

TEST_F(KeptReportTest, ReadBackWhileNothingChangedKeyedByEachFileItReads) {
    ASSERT_TRUE(keepNow());
    EXPECT_EQ(readBack(), report);
    const std::string file = *readWholeFile(kept);
    for (const std::string& line :
         {"program " + program + "\t", "home " + home + "\t", "directory " + working + "\t",
          "ini " + home + "/.mame\t", "ini " + home + "/.mame/mame.ini\t",
          "ini " + dir / "etc" + "\t", "ini " + dir / "etc/mame.ini" + "\tabsent\n"})
        EXPECT_NE(file.find("\n" + line), std::string::npos) << line;
}

TEST_F(KeptReportTest, EachChangeOfWhatTheReportDependsOnRefusesIt) {
    const auto retime = [](const std::string& path) {
        const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    const std::pair<const char*, std::function<void(KeptReportTest&)>> changes[] = {
        // Timestamps are as coarse as the kernel's tick: an edit a user
        // makes comes later than that, so the edit is dated later here.
        {"mame.ini edited, same size",
         [&](KeptReportTest& t) {
             t.dir.write("home/.mame/mame.ini", "rompath $HOME/mame/romz\n");
             retime(t.home + "/.mame/mame.ini");
         }},
        {"mame.ini only touched", [&](KeptReportTest& t) { retime(t.home + "/.mame/mame.ini"); }},
        {"mame.ini made in an ini folder that had none",
         [](KeptReportTest& t) { t.dir.write("etc/mame.ini", "\n"); }},
        {"mame.ini removed", [](KeptReportTest& t) { fs::remove(t.home + "/.mame/mame.ini"); }},
        {"program replaced",
         [](KeptReportTest& t) { t.dir.write("mame", "#!/bin/sh\n# 0.252\n"); }},
        {"program touched", [&](KeptReportTest& t) { retime(t.program); }},
        {"another HOME", [](KeptReportTest& t) { t.variables["HOME"] = t.dir / "other"; }},
        {"another working directory", [](KeptReportTest& t) { t.working = t.dir / "etc"; }},
        {"kept file cut short",
         [](KeptReportTest& t) {
             const std::string file = *readWholeFile(t.kept);
             replaceFileAtomically(t.kept, file.substr(0, file.size() - 1));
         }},
        {"kept file with a byte more",
         [](KeptReportTest& t) { replaceFileAtomically(t.kept, *readWholeFile(t.kept) + "x"); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        variables = {{"HOME", home}};
        working = home;
        SetUp();
        ASSERT_TRUE(keepNow());
        ASSERT_EQ(readBack(), report);
        change(*this);
        EXPECT_EQ(readBack(), std::nullopt);
    }
}

TEST_F(KeptReportTest, NothingKeptForAReportWithoutInipath) {
    EXPECT_EQ(reportInipath("rompath roms\n"), std::nullopt);
    EXPECT_EQ(readBack(), std::nullopt);
}

} // namespace

// A stand-in MAME whose report is whatever the file "answer" of its
// working directory holds, so that its answer can change while nothing
// the key covers does.
struct ReportStartTest : KeptReportTest {
    void SetUp() override {
        KeptReportTest::SetUp();
        variables["XDG_CACHE_HOME"] = dir / "cache";
        dir.write("mame", "#!/bin/sh\necho asked >> asked\ncat answer\n");
        ::chmod(program.c_str(), 0755);
    }
    void answer(const std::string& rompath) {
        dir.write("home/answer", "inipath $HOME/.mame\nrompath " + rompath + "\n");
    }
    // One start: what it takes, and MAME's answer of the run, asked for
    // as the window does once it is painted.
    std::pair<std::string, std::string> start() {
        MameReportStart s = startMameReport(program, working, environment, true);
        std::string first = s.first.get().bytes;
        if (s.laterHeld.gate())
            s.laterHeld.gate()->open();
        std::string later = s.later.valid() ? s.later.get().bytes : "(not asked)";
        return {first, later};
    }
    // How many times MAME was asked so far.
    std::size_t asks() {
        const std::string record = readWholeFile(dir / "home/asked").value_or("");
        return static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n'));
    }
};

TEST_F(ReportStartTest, KeptReportTakenAtOnceAndMamesNewAnswerKeptForTheNext) {
    ASSERT_EQ(keptMameReportPath(environment), kept);
    answer("a");
    EXPECT_EQ(start(), std::pair(std::string("inipath $HOME/.mame\nrompath a\n"),
                                 std::string("inipath $HOME/.mame\nrompath a\n")));
    answer("b");
    // Taken from the file while MAME says something else: the later answer
    // tells, and is the one kept.
    EXPECT_EQ(start(), std::pair(std::string("inipath $HOME/.mame\nrompath a\n"),
                                 std::string("inipath $HOME/.mame\nrompath b\n")));
    EXPECT_EQ(start().first, "inipath $HOME/.mame\nrompath b\n");
}

TEST_F(ReportStartTest, AChangedMameIniIsSeenAtTheNextStart) {
    answer("a");
    start();
    answer("c");
    dir.write("home/.mame/mame.ini", "rompath c\n");
    EXPECT_EQ(start().first, "inipath $HOME/.mame\nrompath c\n");
}

// After the kept report MAME waits until it is let go; a start that ends
// before that (its window never painted) still asks on its way out, and
// the answer is there for the next start.
TEST_F(ReportStartTest, TheLaterAskWaitsToBeLetGoOrForTheStartsEnd) {
    answer("a");
    start(); // nothing kept yet: asked at once
    ASSERT_EQ(asks(), 1u);
    answer("b");
    {
        MameReportStart s = startMameReport(program, working, environment, true);
        EXPECT_EQ(s.first.get().bytes, "inipath $HOME/.mame\nrompath a\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(asks(), 1u);
    }
    EXPECT_EQ(asks(), 2u);
    EXPECT_EQ(start().first, "inipath $HOME/.mame\nrompath b\n");
}
