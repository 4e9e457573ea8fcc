// The audit job over a small rompath the test writes (a romless set, a
// zip with one wrong file, an empty zip, a clone whose parent is missing):
// Debian's mame 0.251 judges them, the next run asks nothing, and one set
// whose files (or whose parent's) changed is asked alone. Stand-ins for
// MAME whose output is cut, garbage, huge or endless, or that fail, leave
// the last results and the cache as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

#include "catalogue/audit_cache.h"
#include "common/temp_dir.h"
#include "common/zip_file.h"
#include "startup/audit_job.h"

namespace {

namespace fs = std::filesystem;

// The facts the job takes parents from: pacman is a clone of puckman.
std::shared_ptr<const FactsTable> facts() {
    auto table = std::make_shared<FactsTable>();
    for (const auto& [name, romOf] : std::vector<std::pair<const char*, const char*>>{
             {"pong", ""}, {"dkong", ""}, {"galaga", ""}, {"pacman", "puckman"}, {"puckman", ""}}) {
        MachineFacts m;
        m.name = table->addText(name);
        m.romOf = table->addText(romOf);
        m.cloneOf = m.romOf;
        m.flags = FactInListing | FactRunnable;
        table->machines.push_back(m);
    }
    return table;
}

class AuditJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        roms = dir / "roms";
        fs::create_directories(roms + "/pong");
        write("dkong.zip", zipBytes({{"c_5et_g.bin", std::string(4096, '\1')}}));
        write("galaga.zip", zipBytes({}));
        write("pacman.zip", zipBytes({{"pacman.6e", std::string(4096, '\0')}}));
        input.program = "/usr/games/mame";
        input.workingDirectory = dir.path();
        input.arguments = {"-rompath", roms};
        input.folders = {roms};
        input.cachePath = dir / "cache/audit";
        input.facts = facts();
        input.names = {"pong", "dkong", "galaga", "pacman"};
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(roms + "/" + name, std::ios::binary) << bytes;
    }

    struct Outcome {
        AuditRun run;
        std::map<std::string, SetAudit> sets; // of the final table
        std::size_t finalSets = 0;            // its records, a name twice counted twice
        int tables = 0;
    };
    Outcome run(const CancelFlag* cancel = nullptr) {
        Outcome out;
        AuditJobCallbacks callbacks;
        callbacks.audit = [&](std::shared_ptr<const AuditTable> table, bool final) {
            ++out.tables;
            if (!final)
                return;
            out.finalSets = table->sets.size();
            for (const SetAudit& s : table->sets)
                out.sets[s.name] = s;
        };
        out.run = runAuditJob(input, callbacks, cancel);
        return out;
    }

    TempDir dir{"joylark-audit"};
    std::string roms;
    AuditJobInput input;
};

TEST_F(AuditJobTest, DebiansMameJudgesTheSetsOnceAndThenOnlyWhatChanged) {
    if (!fs::exists(input.program))
        GTEST_SKIP() << "Debian's mame is not installed";
    Outcome first = run();
    EXPECT_TRUE(first.run.complete);
    EXPECT_TRUE(first.run.saved);
    EXPECT_EQ(first.run.asked, 4u);
    ASSERT_EQ(first.sets.size(), 4u);
    EXPECT_EQ(first.sets["pong"].status, AuditStatus::BestAvailable);
    EXPECT_EQ(first.sets["dkong"].status, AuditStatus::Bad);
    EXPECT_EQ(first.sets["dkong"].wrong, 1u);
    EXPECT_EQ(first.sets["galaga"].status, AuditStatus::NotFound);
    const SetAudit& pacman = first.sets["pacman"];
    EXPECT_EQ(pacman.status, AuditStatus::Bad);
    EXPECT_EQ(auditLine(pacman), "9 files missing, 1 wrong");
    ASSERT_EQ(pacman.files.size(), 10u);
    EXPECT_EQ(pacman.files.back().from, "puckman");

    const Outcome again = run();
    EXPECT_EQ(again.run.asked, 0u);
    EXPECT_EQ(again.tables, 1);
    EXPECT_EQ(again.sets.size(), 4u);
    EXPECT_EQ(again.sets.at("pacman").missing, 9u);

    // One set's zip written again: that set alone.
    write("dkong.zip", zipBytes({}));
    Outcome dkong = run();
    EXPECT_EQ(dkong.run.asked, 1u);
    EXPECT_EQ(dkong.sets["dkong"].status, AuditStatus::NotFound);
    EXPECT_EQ(dkong.sets["pacman"].missing, 9u);
    // The parent comes: its clone is asked again, and finds the parent's
    // files there (still wrong ones).
    write("puckman.zip", zipBytes({{"82s123.7f", std::string(32, '\0')}}));
    Outcome clone = run();
    EXPECT_EQ(clone.run.asked, 1u);
    EXPECT_EQ(clone.sets["pacman"].wrong, 2u);
    EXPECT_EQ(clone.sets["pacman"].missing, 8u);
    EXPECT_EQ(run().run.asked, 0u);
}

// A stand-in MAME that prints what it is told and exits with a status.
struct BadMame {
    const char* what;
    const char* script; // after #!/bin/sh
};

TEST_F(AuditJobTest, AFailedAuditKeepsTheLastResultsAndTheCache) {
    // The last good results: pong good, the others from an earlier run.
    AuditTable last;
    for (const char* name : {"pong", "dkong", "galaga", "pacman"}) {
        SetAudit s;
        s.name = name;
        s.status = AuditStatus::Good;
        last.sets.push_back(s);
    }
    const std::string standIn = dir / "mame";
    input.program = standIn;
    // Far above what these stand-ins print when they end, far below the
    // real bound, which would take long to reach under a sanitizer.
    input.outputLimit = 4u << 20;
    const BadMame cases[] = {
        {"status 3 after good verdicts", "echo 'romset dkong is good'\nexit 3\n"},
        {"killed by a signal", "echo 'romset dkong is good'\nkill -9 $$\n"},
        {"no last word", "echo 'romset dkong is good'\nexit 0\n"},
        {"a last word that does not add up",
         "echo 'romset dkong is good'\necho '2 romsets found, 2 were OK.' >&2\nexit 0\n"},
        {"a set told twice", "printf 'romset dkong is bad\\nromset dkong is good\\n'\nexit 2\n"},
        {"garbage", "head -c 100000 /dev/urandom\nexit 2\n"},
        {"endless", "yes 'dkong : a (1 bytes) - NOT FOUND'\n"},
        {"one huge line", "exec tr '\\0' x < /dev/zero\n"},
    };
    for (const BadMame& c : cases) {
        std::ofstream(standIn) << "#!/bin/sh\n" << c.script;
        fs::permissions(standIn, fs::perms::owner_all);
        // The cache of this program, with every set's key old.
        const std::optional<FileIdentity> identity = identifyFile(standIn);
        ASSERT_TRUE(identity);
        ASSERT_EQ(saveAuditCache(input.cachePath, *identity, last), WriteResult::Ok);
        const std::string before = *readWholeFile(input.cachePath);
        const Outcome out = run();
        EXPECT_FALSE(out.run.complete) << c.what;
        EXPECT_EQ(out.run.asked, 4u) << c.what;
        EXPECT_EQ(out.sets.size(), 4u) << c.what;
        for (const auto& [name, s] : out.sets)
            EXPECT_EQ(s.status, AuditStatus::Good) << c.what << " " << name;
        EXPECT_EQ(*readWholeFile(input.cachePath), before) << c.what;
    }
}

TEST_F(AuditJobTest, TheLastTableHoldsEachSetOnDiskOnceAsLastCached) {
    // A cache that holds a set no longer on disk and pong twice (the later
    // counts), and a MAME that fails: the cached results are what is given.
    AuditTable last;
    for (const auto& [name, status, missing] :
         std::vector<std::tuple<const char*, AuditStatus, std::uint32_t>>{
             {"pong", AuditStatus::Bad, 3},
             {"gone", AuditStatus::Good, 0},
             {"dkong", AuditStatus::Good, 0},
             {"pacman", AuditStatus::Bad, 9},
             {"pong", AuditStatus::Good, 0},
             {"galaga", AuditStatus::NotFound, 0}}) {
        SetAudit s;
        s.name = name;
        s.status = status;
        s.missing = missing;
        if (missing != 0)
            s.files = {{FileProblem::Missing, "82s123.7f", "puckman", "NOT FOUND (puckman)"}};
        last.sets.push_back(s);
    }
    const std::string standIn = dir / "mame";
    std::ofstream(standIn) << "#!/bin/sh\nexit 3\n";
    fs::permissions(standIn, fs::perms::owner_all);
    input.program = standIn;
    const std::optional<FileIdentity> identity = identifyFile(standIn);
    ASSERT_TRUE(identity);
    ASSERT_EQ(saveAuditCache(input.cachePath, *identity, last), WriteResult::Ok);
    const Outcome out = run();
    EXPECT_FALSE(out.run.complete);
    EXPECT_EQ(out.finalSets, 4u);
    ASSERT_EQ(out.sets.size(), 4u);
    EXPECT_EQ(out.sets.count("gone"), 0u);
    EXPECT_EQ(out.sets.at("pong").status, AuditStatus::Good);
    EXPECT_TRUE(out.sets.at("pong").files.empty());
    EXPECT_EQ(out.sets.at("galaga").status, AuditStatus::NotFound);
    const SetAudit& pacman = out.sets.at("pacman");
    EXPECT_EQ(pacman.missing, 9u);
    ASSERT_EQ(pacman.files.size(), 1u);
    EXPECT_EQ(pacman.files[0].from, "puckman");
}

TEST_F(AuditJobTest, TheProgressFollowsMamesPlaceInItsListing) {
    // MAME goes through its listing in order and is silent on a set it
    // finds no file of: after galaga, the sets before it are done too,
    // dkong told or not. The pauses let the progress be sent.
    // Listed pacman, dkong, galaga, pong.
    input.listingPlaces = {40, 20, 30, 10};
    const std::string standIn = dir / "mame";
    std::ofstream(standIn) << "#!/bin/sh\n"
                              "echo 'romset pacman is good'\nsleep 0.3\n"
                              "echo 'romset galaga is good'\nsleep 0.3\n"
                              "echo '2 romsets found, 2 were OK.' >&2\n";
    fs::permissions(standIn, fs::perms::owner_all);
    input.program = standIn;
    std::vector<std::size_t> done;
    AuditJobCallbacks callbacks;
    callbacks.audit = [](std::shared_ptr<const AuditTable>, bool) {};
    callbacks.progress = [&](std::size_t d, std::size_t asked) {
        EXPECT_EQ(asked, 4u);
        done.push_back(d);
    };
    EXPECT_TRUE(runAuditJob(input, callbacks, nullptr).complete);
    EXPECT_NE(std::find(done.begin(), done.end(), 3u), done.end());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), 4u);
}

TEST_F(AuditJobTest, ACancelStopsMameAtOnceAndWritesNoCache) {
    const std::string standIn = dir / "mame";
    std::ofstream(standIn) << "#!/bin/sh\nsleep 600\n";
    fs::permissions(standIn, fs::perms::owner_all);
    input.program = standIn;
    CancelFlag cancel;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    const Outcome out = run(&cancel);
    canceller.join();
    EXPECT_FALSE(out.run.complete);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_FALSE(fs::exists(input.cachePath));
}

TEST(AuditJobArguments, NeverPassAnOptionOrAPatternAsASetName) {
    AuditJobInput input;
    input.program = "mame";
    input.arguments = {"-rompath", "/r"};
    EXPECT_EQ(verifyRomsArguments(input, {"pacman", "-help", "pac*", "a?", "[x]", ""}, false),
              (std::vector<std::string>{"mame", "-rompath", "/r", "-verifyroms", "pacman"}));
    EXPECT_EQ(verifyRomsArguments(input, {"pacman"}, true),
              (std::vector<std::string>{"mame", "-rompath", "/r", "-verifyroms"}));
}

} // namespace
