// Joylark on the MAME a user has installed, with no MAME directory named:
// a stand-in mame that answers -showconfig and -listfull from the files in
// tests/core/installed and records every run, and Debian's real mame with
// Pong, which needs no ROM files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

#include "app/audit.h"
#include "app/facts.h"
#include "app/later_answer.h"
#include "app/launch.h"
#include "catalogue/category_views.h"
#include "catalogue/listxml_reader.h"
#include "catalogue/row_filter.h"
#include "common/listxml_fixture.h"
#include "common/temp_dir.h"
#include "common/test_files.h"
#include "common/zip_file.h"
#include "core/background_audit.h"
#include "core/background_facts.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "host/assigns.h"
#include "host/child_process.h"
#include "host/feedback.h"
#include "host/installed_mame.h"
#include "program_fixture.h"
#include "settings/emulator.h"
#include "settings/game_settings.h"
#include "settings/installed_settings.h"
#include "settings/mame_ini.h"
#include "settings/option_rules.h"
#include "settings/search_details.h"
#include "startup/data_steps.h"
#include "startup/facts_job.h"

namespace {

namespace fs = std::filesystem;

// The screen as the launch and the gadget set-up see it.
struct RecordingScreen : ScreenPort {
    std::vector<std::string> windowEvents;
    std::string console;
    std::map<int, std::string> toolTips;
    std::map<int, std::string> origins;
    std::map<int, long> disabled;
    std::vector<std::string> effectLabels;
    long frameskipMaximum = 0;
    void showEmulatorOffer(const EmulatorGadgets& gadgets, const EmulatorOptions&) override {
        for (const int gadget : gadgets.unserved) {
            disabled[gadget] = 1;
            toolTips[gadget] = std::string(gadgets.unservedReason);
        }
        effectLabels = gadgets.effectLabels.value_or(std::vector<std::string>{});
        frameskipMaximum = gadgets.frameskipMaximum;
    }
    void showOptionOrigins(const std::vector<std::pair<int, std::string>>& tips) override {
        for (const auto& [gadget, text] : tips)
            origins[gadget] = text;
    }
    void closeWindow() override { windowEvents.push_back("close"); }
    bool openWindow() override {
        windowEvents.push_back("open");
        return true;
    }
    void consoleOutput(std::string_view bytes) override { console.append(bytes); }
    std::string gameCount;
    void showGameCount(std::string_view text) override { gameCount = text; }
    // Around the end of a game: the requester the launch shows, and
    // whether the console comes forward.
    std::vector<std::string> afterGame;
    void gameEnded(bool failed) override {
        afterGame.push_back(failed ? "ended, console forward" : "ended");
    }
};

// A home directory of its own, the environment pointed at it, and the
// requesters captured. Everything is put back at the end. The user's own
// XDG folders are set aside too: a test's files go under its home.
class InstalledMame : public ::testing::Test {
  protected:
    static constexpr const char* savedNames[] = {
        "HOME",         "PATH",       "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
        "JOYLARK_MAME", "MAME_RECORD"};
    void SetUp() override {
        home = makeTempDir("joylark-installed");
        for (const char* name : savedNames)
            if (const char* value = std::getenv(name))
                saved[name] = value;
        ::setenv("HOME", home.c_str(), 1);
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "JOYLARK_MAME"})
            ::unsetenv(name);
        ::setenv("MAME_RECORD", (home / "record").c_str(), 1);
        setAssign("MAME", "");
        previousSink = setFeedbackSink(
            FeedbackSink{[this](std::string_view m) { messages.emplace_back(m); },
                         [](std::string_view, CancelFlag*) -> void* { return nullptr; },
                         [](void*) {},
                         {},
                         {}});
    }
    void TearDown() override {
        setFeedbackSink(previousSink);
        setAssign("MAME", "");
        for (const char* name : savedNames) {
            const auto found = saved.find(name);
            if (found == saved.end())
                ::unsetenv(name);
            else
                ::setenv(name, found->second.c_str(), 1);
        }
        fs::remove_all(home);
    }

    // The stand-in and its answers in ~/bin, first on PATH.
    void useStandIn() {
        fs::create_directories(home / "bin");
        for (const char* file : {"mame", "showconfig.txt", "listfull.txt"})
            fs::copy_file(fs::path(JOYLARK_INSTALLED_FIXTURES) / file, home / "bin" / file);
        ::setenv("PATH", (home.string() + "/bin:/usr/bin:/bin").c_str(), 1);
    }
    // The stand-in's report from now on names this rompath.
    void answerRompath(const std::string& rompath) {
        if (standInReport.empty())
            standInReport = readFile(home / "bin/showconfig.txt");
        std::string changed = standInReport;
        const std::size_t at = changed.find("rompath ");
        changed.replace(at, changed.find('\n', at) - at, "rompath                   " + rompath);
        writeFile(home / "bin/showconfig.txt", changed);
    }
    std::string standInReport;
    std::string record() const { return readFile(home / "record"); }
    // The runs recorded, each "[arg]...cwd DIR\n", in sorted order: the
    // report and the listing may run at the same time.
    std::multiset<std::string> runs() const {
        std::multiset<std::string> found;
        std::string all = record();
        std::size_t start = 0;
        for (std::size_t at = all.find("cwd "); at != std::string::npos;
             at = all.find("cwd ", start)) {
            const std::size_t end = all.find('\n', at) + 1;
            found.insert(all.substr(start, end - start));
            start = end;
        }
        return found;
    }

    struct Run {
        ProcessResult result;
        std::string output;
        std::string errors;
    };
    Run joylark(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {JOYLARK_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Run run;
        ProcessIo io;
        io.onStdout = [&run](std::string_view b) { run.output.append(b); };
        io.onOutput = [&run](std::string_view b) { run.errors.append(b); };
        run.result = runProcess(argv, home.string(), io);
        return run;
    }

    fs::path home;
    std::map<std::string, std::string> saved;
    std::vector<std::string> messages;
    FeedbackSink previousSink;
};

// --list --facts: MAME asked once for the sets on disk, the sets it
// cannot start left out, each line with the facts; the second time from
// the cache.
TEST_F(InstalledMame, ListingWithFacts) {
    useStandIn();
    writeFile(home / "bin/listxml.xml", listXmlFixture);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    fs::create_directories(home / "mame/roms");
    for (const char* set : {"pacman", "galaga", "pong", "z80"})
        writeFile(home / "mame/roms" / (std::string(set) + ".zip"), "");
    std::ofstream(home / "bin/listfull.txt", std::ios::app) << "z80               \"Zilog Z80\"\n";

    const Run first = joylark({"--list", "--facts"});
    EXPECT_EQ(first.result.exitStatus, 0) << first.errors;
    EXPECT_EQ(first.output, "galaga\tGalaga (Namco rev. B)\t1981\tNamco\tgood\t\t2\t90\n"
                            "pacman\tPac-Man (Midway)\t1980\tNamco (Midway license)\tgood\t"
                            "puckman\t2\t90\n");
    // One call; four sets of a catalogue of six are past a quarter of it,
    // so the whole listing. pong is not in this listing and z80 is a
    // device: neither is listed.
    const std::string cwd = "cwd " + home.string() + "\n";
    EXPECT_EQ(runs().count("[-listxml]\n" + cwd), 1u) << record();
    fs::remove(home / "record");
    EXPECT_EQ(joylark({"--list", "--facts"}).output, first.output);
    EXPECT_EQ(record().find("-listxml"), std::string::npos);
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(InstalledMame, ListingWithNoMameDirectoryNamed) {
    useStandIn();
    fs::create_directories(home / "mame/roms/pong");
    fs::create_directories(home / "more roms");
    writeFile(home / "mame/roms/pacman.zip", "");
    writeFile(home / "more roms/sf2.7z", "");
    writeFile(home / "more roms/pacman.7z", ""); // found first in mame/roms
    writeFile(home / "more roms/notes.txt", "");

    const Run first = joylark({"--list"});
    EXPECT_EQ(first.result.exitStatus, 0) << first.errors;
    EXPECT_EQ(first.output, "pacman\tPac-Man (Midway)\npong\tPong (Rev E) [TTL]\n"
                            "sf2\tStreet Fighter II: The World Warrior (World 910522)\n");
    // The report is asked for in the home directory, and the listing made
    // into Joylark's own data directory.
    const std::string cwd = "cwd " + home.string() + "\n";
    const std::multiset<std::string> reportAndListing = {"[-showconfig]\n" + cwd,
                                                         "[-listfull]\n" + cwd};
    EXPECT_EQ(runs(), reportAndListing);
    const fs::path data = home / ".local/share/joylark";
    EXPECT_EQ(readFile(data / "gamelist"), readFile(home / "bin/listfull.txt"));

    // A gamelist newer than the program is kept; an upgraded program
    // (newer than the gamelist) lists again.
    fs::remove(home / "record");
    EXPECT_EQ(joylark({"--list"}).output, first.output);
    EXPECT_EQ(runs(), std::multiset<std::string>{"[-showconfig]\n" + cwd});
    fs::last_write_time(home / "bin/mame",
                        fs::last_write_time(data / "gamelist") + std::chrono::hours(1));
    fs::remove(home / "record");
    EXPECT_EQ(joylark({"--list"}).output, first.output);
    EXPECT_EQ(runs(), reportAndListing);

    // XDG_DATA_HOME moves Joylark's files; a named MAME directory without
    // xMAME.SDL, xNeoMAME.SDL or xCpMAME.SDL holds them itself, is MAME's working
    // directory, and its roms come first.
    ::setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    EXPECT_EQ(joylark({"--list"}).output, first.output);
    EXPECT_TRUE(fs::exists(home / "xdg/joylark/gamelist"));
    fs::create_directories(home / "named/roms/galaga");
    fs::remove(home / "record");
    const Run named = joylark({"--mame-dir", (home / "named").string(), "--list"});
    EXPECT_EQ(named.output, "galaga\tGalaga (Namco rev. B)\n" + first.output);
    const std::string namedCwd = "cwd " + (home / "named").string() + "\n";
    EXPECT_EQ(runs(), (std::multiset<std::string>{"[-showconfig]\n" + namedCwd,
                                                  "[-listfull]\n" + namedCwd}));
    EXPECT_TRUE(fs::exists(home / "named/gamelist"));
}

// The kept report: a second start reads the games from it at once, and
// MAME's later answer of that run, when it differs, reads them again as
// if it had been the first; a changed mame.ini is seen at the next start.
TEST_F(InstalledMame, KeptReportAtOnceAndALaterAnswerReadsTheGamesAgain) {
    useStandIn();
    fs::create_directories(home / "mame/roms/pong");
    writeFile(home / "mame/roms/pacman.zip", "");
    fs::create_directories(home / "other roms/galaga");
    fs::create_directories(home / ".mame");
    writeFile(home / ".mame/mame.ini", "# mine\n");
    // Each start as a new run: MAME: is Joylark's data directory again,
    // not one named.
    const auto start = [](CommandLoop& loop) {
        setAssign("MAME", "");
        loop.context = std::make_unique<AppContext>();
        setStartValues(*loop.context, 200, 100);
        return loadGameData(*loop.context,
                            std::make_shared<FoundEmulator>(findEmulator(std::nullopt, true)));
    };
    const auto shown = [](const CommandLoop& loop) {
        std::vector<std::string> names;
        for (const auto& row : loop.context->categories[ListAvailable].rows)
            names.emplace_back(row->entry->name());
        return names;
    };
    const auto takeLater = [](CommandLoop& loop) {
        if (const auto wait = loop.context->emulator->laterAnswerWait(*loop.context))
            wait();
        return takeLaterEmulatorAnswer(loop);
    };
    const auto answer = [this](const std::string& rompath) { answerRompath(rompath); };
    const std::vector<std::string> mameRoms = {"pacman", "pong"};
    // MAME's facts of the sets as the window takes them from its job.
    std::string listing(listXmlFixture);
    listing.insert(listing.rfind("</mame>"),
                   "\t<machine name=\"pong\"><year>1972</year></machine>\n");
    writeFile(home / "bin/listxml.xml", listing);
    const auto learnFacts = [](CommandLoop& loop) {
        std::shared_ptr<const FactsTable> table;
        FactsJobCallbacks callbacks;
        callbacks.facts = [&table](std::shared_ptr<const FactsTable> t, bool final) {
            if (final)
                table = std::move(t);
        };
        FactsJobControl control;
        runFactsJob(*factsJobInput(*loop.context), callbacks, control);
        ASSERT_NE(table, nullptr);
        takeFacts(loop, table, true);
    };
    const auto filtered = [](CommandLoop& loop, std::string_view text) {
        AppContext& c = *loop.context;
        setFilterText(c.filter, c.categories[ListAvailable], text);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < shownCount(c.filter, c.categories[ListAvailable]); ++i)
            names.emplace_back(shownRow(c.filter, c.categories[ListAvailable], i)->entry->name());
        return names;
    };

    answer("$HOME/mame/roms");
    CommandLoop first;
    ASSERT_TRUE(start(first)) << (messages.empty() ? "" : messages.front());
    EXPECT_FALSE(takeLater(first));
    EXPECT_EQ(shown(first), mameRoms);
    EXPECT_TRUE(fs::exists(home / ".cache/joylark/showconfig"));

    // MAME now answers otherwise while nothing the key covers changed (as
    // with a variable its rompath names): the games come from the kept
    // report, then from MAME's answer, the categories changed meanwhile
    // kept, the selected game too.
    answer("$HOME/mame/roms;$HOME/other roms");
    CommandLoop second;
    ASSERT_TRUE(start(second));
    EXPECT_EQ(shown(second), mameRoms);
    Categories& categories = second.context->categories;
    categories.selected = categories[ListAvailable].last();
    ASSERT_EQ(preferGame(categories), MoveResult::Done);
    learnFacts(second);
    second.auditJob = 1;            // begun on those facts
    EXPECT_TRUE(takeLater(second)); // read again: MAME's facts follow
    EXPECT_FALSE(second.aborted);
    // The audit of the sets before ends no wait for that of the new sets.
    takeAnswer(second, auditAnswers, 1, std::make_shared<const AuditTable>(), true);
    EXPECT_TRUE(second.context->filter.auditToCome);
    // The filter made anew with the games still tests the facts known.
    EXPECT_EQ(filtered(second, "year:1980"), std::vector<std::string>{"pacman"});
    filtered(second, "");
    EXPECT_EQ(shown(second), (std::vector<std::string>{"galaga", "pacman", "pong"}));
    ASSERT_NE(categories.selected, nullptr);
    EXPECT_EQ(categories.selected->entry->name(), "pong");
    ASSERT_EQ(categories[ListPreferred].size(), 1u);
    EXPECT_EQ(categories[ListPreferred].first()->entry->name(), "pong");

    // The answer that came late was kept: the next start has it at once.
    CommandLoop third;
    ASSERT_TRUE(start(third));
    EXPECT_EQ(shown(third).size(), 3u);
    EXPECT_FALSE(takeLater(third));

    // A mame.ini written by the user: MAME is waited for at the next start.
    answer("$HOME/other roms");
    writeFile(home / ".mame/mame.ini", "rompath $HOME/other roms\n");
    CommandLoop fourth;
    ASSERT_TRUE(start(fourth));
    EXPECT_EQ(shown(fourth), std::vector<std::string>{"galaga"});
    EXPECT_FALSE(takeLater(fourth));
    EXPECT_EQ(shown(fourth), std::vector<std::string>{"galaga"});
}

// The whole program on the kept report: MAME is asked again once the
// window is painted, and its other answer still reads the games again into
// the window.
TEST_F(InstalledMame, TheWindowTakesTheLaterAnswerAskedOnceItIsPainted) {
    useStandIn();
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    // The window's images, read where they are.
    setAssign("PROGDIR", fs::path(JOYLARK_TEST_IMAGES_DIR).parent_path().string());
    fs::create_directories(home / "mame/roms/pong");
    writeFile(home / "mame/roms/pacman.zip", "");
    fs::create_directories(home / "other roms/galaga");
    fs::create_directories(home / ".mame");
    writeFile(home / ".mame/mame.ini", "# mine\n");
    const auto rows = [] {
        auto* list = gadget<QTreeView>(6);
        return list != nullptr ? list->model()->rowCount() : -1;
    };
    // As the entry starts: the emulator found, with the kept report,
    // before the window.
    const auto run = [](const std::function<void()>& script) {
        setAssign("MAME", "");
        StartArguments arguments;
        arguments.emulator = std::make_shared<FoundEmulator>(findEmulator(std::nullopt, true));
        return runProgram(script, arguments);
    };

    answerRompath("$HOME/mame/roms");
    int first = -1;
    ASSERT_TRUE(run([&] {
        first = rows();
        press(Qt::Key_Q);
    }));
    EXPECT_EQ(first, 2) << (messages.empty() ? "" : messages.front());
    ASSERT_TRUE(fs::exists(home / ".cache/joylark/showconfig"));

    answerRompath("$HOME/mame/roms;$HOME/other roms");
    fs::remove(home / "record");
    int atOnce = -1;
    int later = -1;
    ASSERT_TRUE(run([&] {
        atOnce = rows();
        for (int i = 0; i < 500 && rows() != 3; ++i)
            QTest::qWait(20);
        later = rows();
        press(Qt::Key_Q);
    }));
    EXPECT_EQ(atOnce, 2);
    EXPECT_EQ(later, 3);
    EXPECT_EQ(runs().count("[-showconfig]\ncwd " + home.string() + "\n"), 1u) << record();
    setAssign("PROGDIR", "");
    ::unsetenv("XDG_STATE_HOME");
}

// A job that ends without its final table, here for MAME gone by the time
// it runs, ends what the Show menu waits for: the facts job's end leaves
// none of the marks applied, the audit's the audit's part of Playable only.
TEST_F(InstalledMame, AJobEndedWithoutItsTableEndsTheWait) {
    useStandIn();
    writeFile(home / "bin/listxml.xml", listXmlFixture);
    fs::create_directories(home / "mame/roms");
    for (const char* set : {"pacman", "galaga", "pong"})
        writeFile(home / "mame/roms" / (std::string(set) + ".zip"), "");
    CommandLoop loop;
    loop.autoLoadGamePrefs = false;
    loop.context = std::make_unique<AppContext>();
    setStartValues(*loop.context, 200, 100);
    ASSERT_TRUE(loadGameData(*loop.context,
                             std::make_shared<FoundEmulator>(findEmulator(std::nullopt, true))));
    AppContext& c = *loop.context;
    RecordingScreen screen;
    c.screen = &screen;
    const auto waitFor = [&] {
        expectFacts(c);
        setShownGames(c.filter, ShowPlayableOnly | ShowParentsOnly);
        applyFilter(c.filter, c.categories.shown());
        showFilteredList(loop);
    };
    // The jobs' answers are taken as the window takes them, from Qt's
    // event loop; the deadline only keeps a fault from hanging the run.
    const auto turnUntil = [](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    // The count once the job, started with MAME moved away, has ended.
    const auto countOnceEnded = [&](auto start, const bool& toCome) {
        const fs::path mame = home / "bin/mame";
        const fs::path away = home / "mame gone";
        fs::rename(mame, away);
        const auto job = start(loop);
        EXPECT_NE(job, nullptr);
        EXPECT_TRUE(turnUntil([&] { return !toCome; }));
        fs::rename(away, mame);
        return screen.gameCount;
    };

    waitFor();
    EXPECT_EQ(screen.gameCount, "3 of 3 \xc2\xb7 Show menu waits for the game facts");
    EXPECT_EQ(countOnceEnded(startBackgroundFacts, c.filter.factsToCome), "3");

    // The facts known, from MAME's answer, then the audit's job ends
    // without its table: the parent and working marks still apply.
    waitFor();
    std::shared_ptr<const FactsTable> table;
    FactsJobCallbacks callbacks;
    callbacks.facts = [&table](std::shared_ptr<const FactsTable> t, bool) { table = std::move(t); };
    FactsJobControl control;
    runFactsJob(*factsJobInput(c), callbacks, control);
    ASSERT_NE(table, nullptr);
    takeFacts(loop, table, true);
    EXPECT_EQ(screen.gameCount, "1 of 2 \xc2\xb7 Show menu waits for the audit");
    EXPECT_EQ(countOnceEnded(startBackgroundAudit, c.filter.auditToCome),
              "1 of 2 \xc2\xb7 Show menu leaves out 1");
}

TEST_F(InstalledMame, NoProgramOrNoReportEndsTheStart) {
    ::setenv("PATH", "/nonexistent", 1);
    const Run none = joylark({"--list"});
    EXPECT_EQ(none.result.exitStatus, 1);
    EXPECT_NE(none.errors.find("Error: No MAME executable found"), std::string::npos);
    EXPECT_NE(none.errors.find("--mame PROGRAM"), std::string::npos) << none.errors;
    EXPECT_NE(none.errors.find("--mame-dir DIR"), std::string::npos) << none.errors;

    fs::create_directories(home / "bin");
    for (const auto& [name, body] :
         std::map<std::string, std::string>{{"failing", "#!/bin/sh\necho 'rompath roms'\nexit 3\n"},
                                            {"silent", "#!/bin/sh\nexit 0\n"}}) {
        writeFile(home / "bin" / name, body);
        fs::permissions(home / "bin" / name, fs::perms::owner_all);
        const Run run = joylark({"--mame", (home / "bin" / name).string(), "--list"});
        EXPECT_EQ(run.result.exitStatus, 1) << name;
        EXPECT_NE(run.errors.find("Error: Could not read the MAME configuration"),
                  std::string::npos)
            << name << ": " << run.errors;
    }
    // JOYLARK_MAME names the program as --mame does; the command line wins.
    ::setenv("JOYLARK_MAME", (home / "bin/silent").c_str(), 1);
    EXPECT_NE(joylark({"--list"}).errors.find("Could not read the MAME configuration"),
              std::string::npos);
    EXPECT_NE(joylark({"--mame", "/nonexistent/mame", "--list"})
                  .errors.find("Error: No MAME executable found"),
              std::string::npos);
}

// The details under a failure say what was looked for and where, and how
// to name what is missing: in the requester, or after the message on
// standard error when there is no window.
TEST_F(InstalledMame, FailuresSayWhereTheyLooked) {
    const struct {
        std::optional<std::string> choice;
        const char* named;
        const char* path;
        const char* first;
    } cases[] = {
        {std::nullopt, nullptr, "/usr/bin:/bin", "Looked for mame in PATH: /usr/bin:/bin.\n"},
        {std::nullopt, "", "", "Looked for mame in PATH: (empty).\n"},
        {std::nullopt, "mame0251", "/usr/bin",
         "Looked for mame0251 (named by JOYLARK_MAME) in PATH: /usr/bin.\n"},
        {"/opt/mame/mame", "mame0251", "/usr/bin",
         "Looked for /opt/mame/mame (named by --mame): no such program.\n"},
    };
    for (const auto& c : cases) {
        const std::string details = noMameDetails(c.choice, c.named, c.path);
        EXPECT_EQ(details.substr(0, details.find('\n') + 1), c.first);
        EXPECT_NE(details.find("--mame PROGRAM"), std::string::npos);
        EXPECT_NE(details.find("--mame-dir DIR"), std::string::npos);
    }

    fs::create_directories(home / "mame/roms");
    EXPECT_EQ(romSearchDetails("/usr/games/mame",
                               {(home / "mame/roms").string(), (home / "gone").string()}),
              "Looked in the rompath of /usr/games/mame:\n  " + (home / "mame/roms").string() +
                  "\n  " + (home / "gone").string() +
                  " (missing)\nA set is a directory, a .zip or a .7z named as MAME lists it "
                  "(galaga.zip).");

    ::setenv("PATH", "/nonexistent", 1);
    const Run none = joylark({"--list"});
    EXPECT_NE(none.errors.find("Error: No MAME executable found\nLooked for mame in PATH: "
                               "/nonexistent.\n"),
              std::string::npos)
        << none.errors;
}

TEST_F(InstalledMame, SettingsFilesAndTheLaunch) {
    useStandIn();
    fs::create_directories(home / "mame/roms/pong");
    fs::create_directories(home / "mame/artwork");
    fs::create_directories(home / ".mame/snap/pong");
    writeFile(home / "mame/roms/pacman.zip", "");
    writeFile(home / "mame/artwork/aperture.png", "");
    writeFile(home / ".mame/snap/pong/0000.png", "");
    writeFile(home / ".mame/snap/pong/0003.png", "");

    AppContext context;
    setStartValues(context, 200, 100);
    ASSERT_TRUE(loadGameData(context)) << (messages.empty() ? "" : messages.front());
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(context.emulator, &installedMameEmulator());

    // The values are MAME's: frameskip 2, window 1, samplerate 22050 and an
    // effect that is no file of artpath, kept in the chooser.
    const EmulatorOptions& o = context.options;
    EXPECT_EQ(o.frameskipEnabled, 1);
    EXPECT_EQ(o.frameskip, 2);
    EXPECT_EQ(o.autoFrameskip, 0);
    EXPECT_EQ(o.fullscreen, 0);
    EXPECT_EQ(o.sampleFreq, 22050);
    EXPECT_EQ(context.installed.effects,
              (std::vector<std::string>{"none", "aperture", "scanlines"}));
    EXPECT_EQ(o.effect, 2);
    EXPECT_EQ(screenshotFile(context, "pong"), (home / ".mame/snap/pong/0003.png").string());
    EXPECT_EQ(screenshotFile(context, "pacman"),
              (home / ".local/share/joylark/pacman.png").string());

    // Save Prefs with no mame.ini in the first inipath directory: made from
    // MAME's report, only the changed option's line different.
    context.options.sampleFreq = 44100;
    saveMameIni(context);
    std::string expected = readFile(home / "bin/showconfig.txt");
    const std::string oldLine = "samplerate                22050\n";
    expected.replace(expected.find(oldLine), oldLine.size(), "samplerate                44100\n");
    EXPECT_EQ(readFile(home / ".mame/mame.ini"), expected);
    // Saved again into the file as the user left it: their lines stay, and
    // only what was changed since is written.
    writeFile(home / ".mame/mame.ini", "# mine\r\nsamplerate 8000\r\nbogus  x\r\n");
    context.options.fullscreen = 1;
    saveMameIni(context);
    EXPECT_EQ(readFile(home / ".mame/mame.ini"),
              "# mine\r\nsamplerate 8000\r\nbogus  x\r\nwindow                    0\r\n");
    EXPECT_TRUE(messages.empty());

    // Per-game settings: NAME.ini in the first inipath directory, with the
    // own-settings mark on the game's rows.
    RowList& rows = context.categories[ListAvailable];
    ASSERT_EQ(rows.size(), 2u);
    RomListNode* pong = rows.rows[1].get();
    ASSERT_EQ(pong->entry->name(), "pong");
    context.categories.selected = pong;
    context.options.sampleFreq = 8000;
    saveGameSettings(context, "pong");
    EXPECT_EQ(readFile(home / ".mame/pong.ini"), "samplerate                8000\n");
    EXPECT_EQ(pong->marks[2], CellImage::PrefsSmall);
    writeFile(home / ".mame/pacman.ini", "# pacman\nwindow 1\nsamplerate 11025\n");
    loadGameSettings(context, "pacman");
    EXPECT_EQ(context.options.fullscreen, 0);
    EXPECT_EQ(context.options.sampleFreq, 11025);
    deleteGameSettings(context, "pong");
    EXPECT_FALSE(fs::exists(home / ".mame/pong.ini"));
    EXPECT_EQ(pong->marks[2], CellImage::None);

    // The gadgets MAME has no option for are off and say why; the effect
    // chooser offers MAME's effects, the frameskip number MAME's range.
    RecordingScreen screen;
    context.screen = &screen;
    showEmulatorGadgets(context);
    for (int gadget : {GidScaleX, GidScaleY, GidArtwork, GidBackdrop, GidOverlay, GidBezel}) {
        EXPECT_EQ(screen.disabled[gadget], 1) << gadget;
        EXPECT_EQ(screen.toolTips[gadget], noMameOptionTip) << gadget;
    }
    EXPECT_FALSE(screen.disabled.contains(GidFullscreen));
    EXPECT_EQ(screen.effectLabels, context.installed.effects);
    EXPECT_EQ(screen.frameskipMaximum, 10);

    // The launch: "mame NAME" and what was changed in the window since
    // MAME's files were read, in the home directory, with the window closed
    // meanwhile.
    fs::remove(home / "record");
    context.options.fullscreen = 1;
    EXPECT_TRUE(launchEmulator(context));
    EXPECT_EQ(screen.windowEvents, (std::vector<std::string>{"close", "open"}));
    EXPECT_EQ(record(), "[pong]\n[-nowindow]\ncwd " + home.string() + "\n");
    EXPECT_TRUE(fs::exists(home / ".local/share/joylark/romlists"));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The listing is made again when the program is another (a ctime change
// alone, as an upgrade that keeps the package's mtime), or when the kept
// one does not read as a whole listing.
TEST_F(InstalledMame, ListingMadeAgainForAnotherProgramOrACutListing) {
    useStandIn();
    fs::create_directories(home / "data");
    setAssign("MAME", (home / "data").string());
    AppContext context;
    context.installed.program = (home / "bin/mame").string();
    context.installed.workingDirectory = home.string();
    EXPECT_TRUE(mameGameListOutdated(context));
    ASSERT_TRUE(createMameGameList(context));
    EXPECT_FALSE(mameGameListOutdated(context));
    const auto mtime = fs::last_write_time(home / "bin/mame");
    fs::permissions(home / "bin/mame", fs::perms::owner_write, fs::perm_options::remove);
    fs::last_write_time(home / "bin/mame", mtime);
    EXPECT_TRUE(mameGameListOutdated(context));
    ASSERT_TRUE(createMameGameList(context));
    EXPECT_FALSE(mameGameListOutdated(context));
    const std::string whole = readFile(home / "data/gamelist");
    // The gamelist as it was made is known by its identity; one written
    // again (or a note of the program alone, as older runs kept it) is read
    // and taken when it is whole.
    const std::string listed = readFile(home / "data/gamelist.program");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 2) << listed;
    writeFile(home / "data/gamelist", whole);
    EXPECT_FALSE(mameGameListOutdated(context));
    writeFile(home / "data/gamelist.program", listed.substr(0, listed.find('\n') + 1));
    EXPECT_FALSE(mameGameListOutdated(context));
    writeFile(home / "data/gamelist.program", listed);
    for (const std::string& damaged :
         {whole.substr(0, whole.size() - 1), whole.substr(0, whole.find('\n') + 1), std::string(),
          whole + "pacman  \"Pac-Man\n"}) {
        writeFile(home / "data/gamelist", damaged);
        EXPECT_TRUE(mameGameListOutdated(context)) << damaged;
    }
}

// A named MAME directory whose roms MAME's rompath lacks: scanned first,
// and handed to MAME with the rest of rompath, so that it finds the sets
// listed. A rompath that has it already is left alone.
TEST_F(InstalledMame, RomsOfANamedDirectoryReachMame) {
    fs::create_directories(home / "named/roms");
    const EnvironmentLookup environment = processEnvironment();
    AppContext context;
    context.installed.workingDirectory = (home / "named").string();
    const std::string roms = (home / "named/roms").string();
    takeMameConfig(context, parseMameConfig("rompath $HOME/mame/roms;/usr/share/games/mame/roms\n"),
                   roms, environment);
    const std::vector<std::string> expected = {roms, (home / "mame/roms").string(),
                                               "/usr/share/games/mame/roms"};
    EXPECT_EQ(context.installed.romDirectories, expected);
    EXPECT_EQ(context.installed.extraLaunchArguments,
              (std::vector<std::string>{"-rompath", roms + ";" + (home / "mame/roms").string() +
                                                        ";/usr/share/games/mame/roms"}));
    takeMameConfig(context, parseMameConfig("rompath roms;/x\n"), roms, environment);
    EXPECT_EQ(context.installed.romDirectories, (std::vector<std::string>{roms, "/x"}));
    EXPECT_TRUE(context.installed.extraLaunchArguments.empty());
}

// Debian's mame 0.251 itself: the listing names Pong, Save Prefs changes
// what MAME reports, and Start MAME plays it. MAME runs headless through
// its own mame.ini in the test's home.
TEST_F(InstalledMame, PongOnDebiansMame) {
    if (!fs::exists("/usr/games/mame"))
        GTEST_SKIP() << "Debian's mame is not installed";
    // Debian puts games in /usr/games, which root's PATH lacks.
    ::setenv("PATH", "/usr/games:/usr/bin:/bin", 1);
    fs::create_directories(home / "mame/roms/pong");
    fs::create_directories(home / ".mame");
    writeFile(home / ".mame/mame.ini", "video none\nsound none\nseconds_to_run 2\nnothrottle 1\n"
                                       "skip_gameinfo 1\n");

    const Run listing = joylark({"--list"});
    EXPECT_EQ(listing.output, "pong\tPong (Rev E) [TTL]\n") << listing.errors;
    // Only what MAME starts: not the names it does not open for a set of
    // its (PONG/, galaga.ZIP), nor one it does not list; and, once its
    // facts are in, not a device (qsound is in -listfull, but "Unknown
    // system" to mame qsound).
    fs::create_directories(home / "mame/roms/PONG");
    for (const char* file : {"galaga.ZIP", "GALAGA.zip", "notaset.zip", "qsound.zip"})
        writeFile(home / "mame/roms" / file, "");
    EXPECT_EQ(joylark({"--list"}).output, "pong\tPong (Rev E) [TTL]\nqsound\tQSound\n");
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    const Run facts = joylark({"--list", "--facts"});
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(facts.output.substr(0, facts.output.find('\t')), "pong") << facts.output;
    EXPECT_EQ(std::count(facts.output.begin(), facts.output.end(), '\n'), 1) << facts.output;
    for (const char* file : {"PONG", "galaga.ZIP", "GALAGA.zip", "notaset.zip", "qsound.zip"})
        fs::remove(home / "mame/roms" / file);

    AppContext context;
    setStartValues(context, 200, 100);
    ASSERT_TRUE(loadGameData(context)) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(context.installed.program, "/usr/games/mame");
    EXPECT_EQ(context.options.fullscreen, 1);

    context.options.sampleFreq = 11025;
    saveMameIni(context);
    std::string report;
    ProcessIo io;
    io.onStdout = [&report](std::string_view b) { report.append(b); };
    runProcess({"/usr/games/mame", "-showconfig"}, home.string(), io);
    const MameConfig config = parseMameConfig(report);
    ASSERT_NE(mameOption(config, "samplerate"), nullptr);
    EXPECT_EQ(*mameOption(config, "samplerate"), "11025");
    EXPECT_EQ(*mameOption(config, "video"), "none");

    context.categories.selected = context.categories[ListAvailable].first();
    RecordingScreen screen;
    context.screen = &screen;
    EXPECT_TRUE(launchEmulator(context));
    // MAME writes the game's configuration when it ends normally.
    EXPECT_TRUE(fs::exists(home / ".mame/cfg/pong.cfg")) << screen.console;
    EXPECT_TRUE(messages.empty());
}

// A filtered listing orders and chooses its rows by MAME's facts, as the
// window's filter does: the parent before its clone of a shorter title,
// and no device, though neither --facts nor a key asked for them.
TEST_F(InstalledMame, AFilteredListingRanksByMamesFacts) {
    if (!fs::exists("/usr/games/mame"))
        GTEST_SKIP() << "Debian's mame is not installed";
    ::setenv("PATH", "/usr/games:/usr/bin:/bin", 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    fs::create_directories(home / "mame/roms");
    for (const char* file : {"robotron.zip", "robotronun.zip", "qsound.zip"})
        writeFile(home / "mame/roms" / file, "");

    const std::pair<const char*, const char*> cases[] = {
        {"robotron 2084", "robotron\tRobotron: 2084 (Solid Blue label)\n"
                          "robotronun\tRobotron: 2084 (Unidesa license)\n"},
        {"qsound", ""},
    };
    for (const auto& [filter, listed] : cases) {
        const Run run = joylark({"--list", "--filter", filter});
        EXPECT_EQ(run.output, listed) << filter << "\n" << run.errors;
    }
    ::unsetenv("XDG_CACHE_HOME");
}

// MAME's audit of a small rompath on Debian's mame 0.251: a romless set,
// a zip with one wrong file, an empty zip and a clone whose parent is
// missing. The listing filtered by the audit waits for it and lists
// exactly what it names; a failed start of a bad set names its files.
TEST_F(InstalledMame, TheAuditOfDebiansMameFiltersTheListing) {
    if (!fs::exists("/usr/games/mame"))
        GTEST_SKIP() << "Debian's mame is not installed";
    ::setenv("PATH", "/usr/games:/usr/bin:/bin", 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    const fs::path roms = home / "mame/roms";
    fs::create_directories(roms / "pong");
    writeFile(roms / "dkong.zip", zipBytes({{"c_5et_g.bin", std::string(4096, '\1')}}));
    writeFile(roms / "galaga.zip", zipBytes({}));
    writeFile(roms / "pacman.zip", zipBytes({{"pacman.6e", std::string(4096, '\0')}}));
    fs::create_directories(home / ".mame");
    writeFile(home / ".mame/mame.ini", "video none\nsound none\nseconds_to_run 2\n");

    const std::pair<const char*, const char*> cases[] = {
        {"audit:bad", "dkong galaga pacman"},
        {"audit:good", "pong"},
        {"audit:missing", "dkong galaga pacman"},
        {"-audit:missing", "pong"},
    };
    for (const auto& [filter, names] : cases) {
        const Run run = joylark({"--list", "--filter", filter});
        std::string listed;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            listed += (listed.empty() ? "" : " ") + line.substr(0, line.find('\t'));
        EXPECT_EQ(listed, names) << filter << "\n" << run.errors;
    }
    EXPECT_TRUE(fs::exists(home / "cache/joylark/audit"));

    // The requester after MAME refused pacman names what is missing.
    AppContext context;
    setStartValues(context, 200, 100);
    ASSERT_TRUE(loadGameData(context));
    auto table = std::make_shared<AuditTable>();
    SetAudit pacman;
    pacman.name = "pacman";
    pacman.status = AuditStatus::Bad;
    pacman.missing = 1;
    pacman.files = {{FileProblem::Missing, "82s123.7f", "puckman", "NOT FOUND (puckman)"}};
    table->sets.push_back(pacman);
    attachAudit(context.audit, table, context.romSets);
    for (const auto& row : context.categories[ListAvailable].rows)
        if (row->entry->name() == "pacman")
            context.categories.selected = row.get();
    ASSERT_NE(context.categories.selected, nullptr);
    std::vector<std::string> told;
    RecordingScreen screen;
    const FeedbackSink before = setFeedbackSink(
        FeedbackSink{[&](std::string_view m) { told.emplace_back(m); },
                     [](std::string_view, CancelFlag*) -> void* { return nullptr; }, [](void*) {},
                     [&](std::string_view m, std::string_view d) {
                         told.push_back(std::string(m) + "\n" + std::string(d));
                         screen.afterGame.push_back("requester");
                     }});
    context.screen = &screen;
    EXPECT_TRUE(launchEmulator(context));
    setFeedbackSink(before);
    EXPECT_EQ(told, (std::vector<std::string>{"Error: pacman cannot start: 1 file missing\n"
                                              "82s123.7f: missing (looked for in puckman)"}))
        << screen.console;
    // The requester tells, over the window: the console, brought forward
    // as well, would take the keyboard when the requester closes.
    EXPECT_EQ(screen.afterGame, (std::vector<std::string>{"requester", "ended"}));
    ::unsetenv("XDG_CACHE_HOME");
}

// What Debian's mame 0.251 itself believes after each action, over a small
// inipath tree in the test's home: for a game that needs no ROM files
// (Pong; Breakout, whose screen stands; nespal, a clone of nes), the
// options of the running machine (printed by an autoboot script, under the
// launch Joylark makes); for no game, its -showconfig. Each value checked
// is one MAME reads from the files, or one the launch sends. The facts of
// the games are MAME's own listing of them.
TEST_F(InstalledMame, MameBelievesWhatTheWindowShows) {
    const std::string mame = "/usr/games/mame";
    if (!fs::exists(mame))
        GTEST_SKIP() << "Debian's mame is not installed";
    writeFile(home / "options.lua",
              "local t = {}\n"
              "for _, k in ipairs({'autoframeskip', 'frameskip', 'window', 'samplerate', "
              "'effect'}) do\n"
              "  local v = manager.options.entries[k]:value()\n"
              "  if v == true then v = 1 elseif v == false then v = 0 end\n"
              "  t[#t + 1] = k .. ' ' .. tostring(v)\n"
              "end\n"
              "print('OPTIONS ' .. table.concat(t, ';'))\n"
              "manager.machine:exit()\n");
    // MAME's own facts of the games run: their screens, source files and
    // parents.
    GameFacts facts;
    {
        ListXmlReader reader;
        ProcessIo io;
        io.onStdout = [&reader](std::string_view b) { reader.feed(b); };
        runProcess({mame, "-listxml", "pong", "breakout", "nespal", "nes"}, home.string(), io);
        ASSERT_TRUE(reader.finish());
        facts.table = std::make_shared<const FactsTable>(reader.take());
    }
    // The facts as the program holds them: of the sets on disk.
    const auto withFacts = [&facts](AppContext& c) {
        if (c.romSets.entries.empty())
            for (const MachineFacts& m : facts.table->machines)
                appendGameEntry(c.romSets, facts.table->nameOf(m), facts.table->nameOf(m));
        attachFacts(c.facts, facts.table, c.romSets);
    };
    using Files = std::vector<std::pair<std::string, std::string>>;
    const std::string missing = "(missing)";
    struct Case {
        const char* what;
        Files files; // under the home
        std::function<void(AppContext&)> action;
        std::string game;                  // the game run, or else -showconfig
        std::string launched;              // the launch's words after "mame GAME"
        std::string believed;              // "key value;..." of the options MAME has
        Files after;                       // files as they must be, or missing
        std::map<int, std::string> tips{}; // gadget tooltips after the action
    };
    const std::vector<Case> cases = {
        {"Save Prefs goes to the mame.ini MAME reads, not to the inipath it sets",
         {{".mame/mame.ini", "inipath $HOME/.mame/ini;$HOME/.mame;/etc/mame\n"}},
         [&](AppContext& c) {
             c.options.fullscreen = 0;
             saveMameIni(c);
         },
         "",
         "",
         "window 1",
         {{".mame/ini/mame.ini", missing}}},
        {"Save Prefs with no mame.ini of the user's: a new ~/.mame/mame.ini",
         {},
         [&](AppContext& c) {
             c.options.fullscreen = 0;
             saveMameIni(c);
         },
         "pong",
         "",
         "window 1;samplerate 48000",
         {}},
        {"a NAME.ini in a later inipath folder: loaded, and saved where it is",
         {{".mame/mame.ini", "inipath $HOME/.mame/ini;$HOME/.mame\n"},
          {".mame/pong.ini", "samplerate 11025\nframeskip 3\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "pong");
             EXPECT_EQ(c.options.sampleFreq, 11025);
             c.options.sampleFreq = 22050;
             writeMameGameIni(c, "pong");
         },
         "pong",
         "",
         "frameskip 3;samplerate 22050",
         {{".mame/ini/pong.ini", missing},
          {".mame/pong.ini", "samplerate                22050\nframeskip 3\n"}}},
        {"no value leaks from one game to the next, nor into mame.ini",
         {{".mame/pong.ini", "window 1\nsamplerate 11025\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "pong");
             readMameGameIni(c, "breakout");
             EXPECT_EQ(c.options.fullscreen, 1);
             c.options.effect = 0;
             saveMameIni(c);
             readMameGameIni(c, "pong");
             writeMameGameIni(c, "breakout");
         },
         "",
         "",
         "window 0;samplerate 48000",
         {{".mame/breakout.ini", ""}}},
        {"the launch sends only what was changed and not saved",
         {{".mame/mame.ini", "autoframeskip 1\n"}, {".mame/pong.ini", "frameskip 3\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "pong");
             c.options.sampleFreq = 22050;
         },
         "pong",
         " -samplerate 22050",
         "autoframeskip 1;frameskip 3;window 0;samplerate 22050",
         {}},
        {"autoframeskip 1 with frameskip 5 (automatic, at most 5) locks neither switch",
         {{".mame/mame.ini", "autoframeskip 1\nframeskip 5\n"}},
         [](AppContext& c) {
             EXPECT_EQ(optionRulesOf(c), (OptionRules{false, false, false, true}));
             EXPECT_EQ(c.options.autoFrameskip, 1);
             EXPECT_EQ(c.options.frameskip, 5);
             c.options.autoFrameskip = 0;
         },
         "pong",
         " -noautoframeskip",
         "autoframeskip 0;frameskip 5",
         {}},
        {"automatic frame skip turned on over a fixed one is saved as MAME's pair",
         {{".mame/mame.ini", "frameskip 5\n"}},
         [](AppContext& c) {
             EXPECT_FALSE(optionRulesOf(c).autoFrameskipOff);
             c.options.autoFrameskip = 1;
             c.options.frameskip = 3;
             saveMameIni(c);
         },
         "",
         "",
         "autoframeskip 1;frameskip 3",
         {{".mame/mame.ini", "frameskip                 3\nautoframeskip             1\n"}}},
        {"CR line ends read and kept",
         {{".mame/mame.ini", "window 1\rbrightness 1.5\rframeskip 3"}},
         [](AppContext& c) {
             EXPECT_EQ(c.options.fullscreen, 0);
             c.options.sampleFreq = 22050;
             saveMameIni(c);
         },
         "",
         "",
         "window 1;frameskip 3;samplerate 22050;brightness 1.5",
         {{".mame/mame.ini",
           "window 1\rbrightness 1.5\rframeskip 3\rsamplerate                22050"
           "\r"}}},
        {"an empty inipath entry is the working folder",
         {{".mame/mame.ini", "inipath ;$HOME/.mame\n"}, {"pong.ini", "samplerate 11025\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "pong");
             EXPECT_EQ(c.options.sampleFreq, 11025);
             EXPECT_TRUE(hasMameGameIni(c, "pong"));
             c.options.fullscreen = 0;
             writeMameGameIni(c, "pong");
         },
         "pong",
         "",
         "window 1;samplerate 11025",
         {{"pong.ini", "samplerate 11025\nwindow                    1\n"},
          {".mame/pong.ini", missing}}},
        {"a vertical game shows vertical.ini's value, which its saved ini leaves to it",
         {{".mame/vertical.ini", "samplerate 22050\n"},
          {".mame/horizont.ini", "samplerate 11025\n"},
          {".mame/arcade.ini", "brightness 1.5\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "breakout");
             EXPECT_EQ(c.options.sampleFreq, 22050);
             c.options.fullscreen = 0;
             writeMameGameIni(c, "breakout");
         },
         "breakout",
         "",
         "window 1;samplerate 22050",
         {{".mame/breakout.ini", "window                    1\n"}},
         {{GidSampleFreq, "from vertical.ini\narcade.ini left out: MAME's listing does not tell "
                          "the machine type"},
          {GidFullscreen, "from breakout.ini\narcade.ini left out: MAME's listing does not tell "
                          "the machine type"}}},
        {"a clone shows its source file's and its parent's values under its own; the launch "
         "sends only the change, which its tooltip tells",
         {{".mame/source/nes.ini", "samplerate 11025\nframeskip 1\n"},
          {".mame/nes.ini", "frameskip 2\n"},
          {".mame/nespal.ini", "window 1\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "nespal");
             EXPECT_EQ(c.options.sampleFreq, 11025);
             EXPECT_EQ(c.options.frameskip, 2);
             EXPECT_EQ(c.options.fullscreen, 0);
             EXPECT_EQ(static_cast<RecordingScreen*>(c.screen)->origins[GidSampleFreq],
                       "from source/nes.ini");
             c.options.sampleFreq = 22050;
             c.emulator->optionsChanged(c);
         },
         "nespal",
         " -samplerate 22050",
         "frameskip 2;window 1;samplerate 22050",
         {},
         {{GidSampleFreq, changedOptionTip},
          {GidFrameskipNumber, "from nes.ini"},
          {GidFullscreen, "from nespal.ini"},
          {GidEffect, "from mame.ini"}}},
        {"Delete Game Prefs removes the clone's own ini, and its parent's values show",
         {{".mame/nes.ini", "frameskip 2\n"}, {".mame/nespal.ini", "window 1\n"}},
         [](AppContext& c) {
             deleteGameSettings(c, "nespal");
             readMameGameIni(c, "nespal");
             EXPECT_EQ(c.options.fullscreen, 1);
         },
         "nespal",
         "",
         "frameskip 2;window 0",
         {{".mame/nespal.ini", missing}, {".mame/nes.ini", "frameskip 2\n"}},
         {{GidFullscreen, "from mame.ini"}, {GidFrameskip, "from nes.ini"}}},
        {"without facts only mame.ini and the own ini show, and the tooltip says so; the "
         "facts then bring vertical.ini",
         {{".mame/vertical.ini", "samplerate 22050\n"}},
         [&withFacts](AppContext& c) {
             c.facts = GameFacts{};
             readMameGameIni(c, "breakout");
             EXPECT_EQ(c.options.sampleFreq, 48000);
             EXPECT_EQ(static_cast<RecordingScreen*>(c.screen)->origins[GidSampleFreq],
                       "from mame.ini\nNo facts of this game from MAME's listing: only mame.ini "
                       "and its own ini shown");
             withFacts(c);
             mameFactsTaken(c);
             EXPECT_EQ(c.options.sampleFreq, 22050);
         },
         "breakout",
         "",
         "samplerate 22050",
         {},
         {{GidSampleFreq, "from vertical.ini"}}},
        {"Save Prefs with a vertical game shown keeps vertical.ini's value out of mame.ini",
         {{".mame/vertical.ini", "samplerate 22050\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "breakout");
             c.options.fullscreen = 0;
             saveMameIni(c);
         },
         "",
         "",
         "window 1;samplerate 48000",
         {}},
        {"Save Prefs with a game shown: what its own ini sets is still sent",
         {{".mame/pong.ini", "window 1\n"}},
         [](AppContext& c) {
             readMameGameIni(c, "pong");
             c.options.fullscreen = 1;
             c.options.sampleFreq = 22050;
             saveMameIni(c);
         },
         "pong",
         " -nowindow",
         "window 0;samplerate 22050",
         {{".mame/pong.ini", "window 1\n"}},
         // Saved into mame.ini, yet pong.ini's value stands for Pong.
         {{GidFullscreen, changedOptionTip}, {GidSampleFreq, "from mame.ini"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(home / ".mame");
        fs::remove(home / "pong.ini");
        for (const auto& [name, bytes] : k.files) {
            fs::create_directories((home / name).parent_path());
            writeFile(home / name, bytes);
        }
        AppContext context;
        RecordingScreen screen;
        context.screen = &screen;
        withFacts(context);
        context.emulator = &installedMameEmulator();
        context.installed.program = mame;
        context.installed.workingDirectory = home.string();
        const std::optional<MameConfig> config = readMameConfig(mame, home.string(), {});
        ASSERT_TRUE(config.has_value());
        takeMameConfig(context, *config, "", processEnvironment());
        k.action(context);
        for (const auto& [gadget, tip] : k.tips)
            EXPECT_EQ(screen.origins[gadget], tip) << gadget;
        for (const auto& [name, bytes] : k.after) {
            if (bytes == missing)
                EXPECT_FALSE(fs::exists(home / name)) << name;
            else
                EXPECT_EQ(readFile(home / name), bytes) << name;
        }

        std::vector<std::string> argv = {mame, "-showconfig"};
        if (!k.game.empty()) {
            GameList games;
            argv = mameLaunchArgumentsFor(context, appendGameEntry(games, k.game, k.game));
            std::string launched;
            for (std::size_t i = 2; i < argv.size(); ++i)
                launched += " " + argv[i];
            EXPECT_EQ(launched, k.launched);
            argv.insert(argv.end(), {"-video", "none", "-sound", "none", "-nothrottle",
                                     "-skip_gameinfo", "-seconds_to_run", "5", "-autoboot_script",
                                     (home / "options.lua").string()});
        }
        std::string output;
        ProcessIo io;
        io.onStdout = [&output](std::string_view b) { output.append(b); };
        runProcess(argv, home.string(), io);
        std::map<std::string, std::string> believed;
        if (!k.game.empty()) {
            const std::size_t at = output.find("OPTIONS ");
            ASSERT_NE(at, std::string::npos) << output;
            std::string line = output.substr(at + 8, output.find('\n', at) - at - 8);
            for (std::size_t start = 0; start < line.size();) {
                const std::size_t end = std::min(line.find(';', start), line.size());
                const std::string pair = line.substr(start, end - start);
                believed[pair.substr(0, pair.find(' '))] = pair.substr(pair.find(' ') + 1);
                start = end + 1;
            }
        } else {
            for (const auto& [key, value] : parseMameConfig(output).options)
                believed[key] = value;
        }
        std::string expected = k.believed + ";";
        for (std::size_t start = 0; start < expected.size();) {
            const std::size_t end = expected.find(';', start);
            const std::string pair = expected.substr(start, end - start);
            const std::string key = pair.substr(0, pair.find(' '));
            EXPECT_EQ(believed[key], pair.substr(pair.find(' ') + 1)) << key;
            start = end + 1;
        }
    }
}

} // namespace
