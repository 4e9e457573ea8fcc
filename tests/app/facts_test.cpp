// MAME's facts taken by the running program: the sets MAME cannot start
// leave the list of all games (not the user's categories), the selection
// moves on from a row that goes, and the line under the list shows the
// selected game's facts.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/audit.h"
#include "app/facts.h"
#include "app/remembered_state.h"
#include "catalogue/listxml_reader.h"
#include "common/listxml_fixture.h"
#include "settings/emulator.h"
#include "settings/settings_fixture.h"

namespace {

class FactsTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        addGames({"puckman", "pacman", "z80", "neogeo", "nosuch", "galaga"});
        addRowTo(context->categories[ListPreferred], "z80");
        context->screen = &screen;
    }
    // The fixture's facts, and a name MAME did not list, as the job gives them.
    static std::shared_ptr<const FactsTable> table() {
        ListXmlReader reader;
        reader.feed(listXmlFixture);
        reader.finish();
        FactsTable t = reader.take();
        MachineFacts unlisted;
        unlisted.name = t.addText("nosuch");
        t.machines.push_back(unlisted);
        return std::make_shared<const FactsTable>(std::move(t));
    }
    std::vector<std::string> namesOf(const RowList& list) const {
        std::vector<std::string> names;
        for (const auto& row : list.rows)
            names.emplace_back(row->entry->name());
        return names;
    }
    void select(std::string_view name) {
        for (const auto& row : context->categories[ListAvailable].rows)
            if (row->entry->name() == name)
                context->categories.selected = context->categories.selections[ViewAvailable] =
                    row.get();
    }

    ScreenState screen;
};

TEST_F(FactsTest, LeavesOutWhatMameCannotStartAndShowsTheSelectedGamesFacts) {
    select("z80");
    CommandLoop loop;
    loop.autoLoadGamePrefs = false;
    loop.context = std::move(context);
    showFactsProgress(*loop.context, 12345, 45294);
    EXPECT_EQ(screen.factsProgress, "Reading game facts: 12,345 of 45,294 [12345/45294]");

    takeFacts(loop, table(), true);
    AppContext& c = *loop.context;
    EXPECT_EQ(namesOf(c.categories[ListAvailable]),
              (std::vector<std::string>{"galaga", "neogeo", "pacman", "puckman"}));
    EXPECT_EQ(namesOf(c.categories[ListPreferred]), std::vector<std::string>{"z80"});
    ASSERT_NE(c.categories.selected, nullptr);
    EXPECT_EQ(c.categories.selected->entry->name(), "puckman");
    EXPECT_EQ(screen.factsLine, "1980 \xc2\xb7 Namco \xc2\xb7 good");
    EXPECT_EQ(screen.factsProgress, "1 device, 1 set MAME does not know left out");
    EXPECT_EQ(screen.list, &c.categories[ListAvailable]);

    // The facts of every kind of game on the line.
    struct Case {
        const char* name;
        const char* line;
    };
    for (const Case& k :
         {Case{"pacman", "1980 \xc2\xb7 Namco (Midway license) \xc2\xb7 good \xc2\xb7 "
                         "clone of puckman"},
          Case{"neogeo", "1990 \xc2\xb7 SNK \xc2\xb7 good"}, Case{"nosuch", ""}}) {
        const GameEntry* entry = findGameByName(c.romSets, k.name);
        EXPECT_EQ(factsLine(c.facts, entry), k.line) << k.name;
    }
}

// Fact words typed narrow the list with the plain words; a key the
// program does not know is said beside the count, and so is how many of
// the games that match the Show menu leaves out.
// The installed MAME's snapshot of a game whose screen stands is shown
// upright once the facts say so; facts that change no shape show nothing
// again.
TEST_F(FactsTest, TheSelectedGamesPictureTakesTheShapeTheFactsGive) {
    context->emulator = &installedMameEmulator();
    for (const auto& [name, shape, shown] :
         {std::tuple{"galaga", PictureShape::UprightGameScreen, 1},
          std::tuple{"neogeo", PictureShape::Own, 0}}) {
        SCOPED_TRACE(name);
        select(name);
        CommandLoop loop;
        loop.autoLoadGamePrefs = false;
        loop.context = std::move(context);
        loop.presented = loop.context->categories.selected->entry;
        screen.screenshotsShown = 0;
        screen.screenshotShape = PictureShape::Own;
        takeFacts(loop, table(), true);
        EXPECT_EQ(screen.screenshotsShown, shown);
        EXPECT_EQ(screen.screenshotShape, shape);
        context = std::move(loop.context);
        context->facts = {};
    }
}

// The audit follows the last facts; its table marks the rows, names what
// is wrong with the selected game, and the Show menu's Playable only lets
// through only sets whose audit is good and whose driver works.
TEST_F(FactsTest, TheAuditFollowsTheLastFactsAndNarrowsPlayableOnly) {
    select("puckman");
    CommandLoop loop;
    loop.autoLoadGamePrefs = false;
    loop.context = std::move(context);
    int audits = 0;
    loop.afterFacts = [&audits] { ++audits; };
    takeFacts(loop, table(), false);
    EXPECT_EQ(audits, 0);
    takeFacts(loop, table(), true);
    EXPECT_EQ(audits, 1);
    AppContext& c = *loop.context;
    setShownGames(c.filter, ShowPlayableOnly);
    applyFilter(c.filter, c.categories.shown());
    showFilteredList(loop);
    EXPECT_EQ(shownCount(c.filter, c.categories.shown()), 0u); // no audit yet
    EXPECT_EQ(c.categories.selected, nullptr);

    showAuditProgress(c, 1234, 2000);
    EXPECT_EQ(screen.factsProgress, "Checking sets: 1,234 of 2,000 [1234/2000]");
    auto audit = std::make_shared<AuditTable>();
    for (const auto& [name, status] :
         {std::pair{"puckman", AuditStatus::Good}, std::pair{"pacman", AuditStatus::Bad},
          std::pair{"galaga", AuditStatus::BestAvailable}}) {
        SetAudit s;
        s.name = name;
        s.status = status;
        audit->sets.push_back(s);
    }
    audit->sets[1].missing = 1;
    audit->sets[1].files = {{FileProblem::Missing, "pacman.6f", "", "NOT FOUND"}};
    takeAudit(loop, audit, true);
    EXPECT_EQ(screen.factsProgress, "1 device, 1 set MAME does not know left out");
    showAuditLineOf(c, findGameByName(c.romSets, "pacman"));
    EXPECT_EQ(screen.auditLine, "1 file missing|pacman.6f: missing");
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < shownCount(c.filter, c.categories.shown()); ++i)
        shown.emplace_back(shownRow(c.filter, c.categories.shown(), i)->entry->name());
    EXPECT_EQ(shown, (std::vector<std::string>{"galaga", "puckman"}));
    // The selection the audit hid comes back with it.
    ASSERT_NE(c.categories.selected, nullptr);
    EXPECT_EQ(c.categories.selected->entry->name(), "puckman");
}

// Until MAME's facts and then its audit come, the Show menu leaves out no
// game they do not yet speak of, and the count says what it waits for;
// a job that does not start leaves the menu as it is without them.
TEST_F(FactsTest, TheShowMenuWaitsForTheFactsAndTheAuditItNames) {
    context->emulator = &installedMameEmulator();
    select("puckman");
    CommandLoop loop;
    loop.autoLoadGamePrefs = false;
    loop.context = std::move(context);
    AppContext& c = *loop.context;
    expectFacts(c);
    setShownGames(c.filter, ShowPlayableOnly);
    applyFilter(c.filter, c.categories.shown());
    showFilteredList(loop);
    const auto shownNames = [&c] {
        std::string names;
        for (std::size_t i = 0;
             const RomListNode* row = shownRow(c.filter, c.categories.shown(), i); ++i)
            names += (names.empty() ? "" : " ") + std::string(row->entry->name());
        return names;
    };
    EXPECT_EQ(shownNames(), "galaga neogeo nosuch pacman puckman z80");
    EXPECT_EQ(screen.gameCount, "6 of 6 \xc2\xb7 Show menu waits for the game facts");

    takeFacts(loop, table(), true);
    EXPECT_EQ(shownNames(), "galaga neogeo pacman puckman");
    EXPECT_EQ(screen.gameCount, "4 of 4 \xc2\xb7 Show menu waits for the audit");

    // The cached audit first: a set it does not know is still shown.
    const auto audit = [](std::initializer_list<std::pair<const char*, AuditStatus>> sets) {
        auto t = std::make_shared<AuditTable>();
        for (const auto& [name, status] : sets) {
            SetAudit s;
            s.name = name;
            s.status = status;
            t->sets.push_back(s);
        }
        return t;
    };
    takeAudit(loop, audit({{"puckman", AuditStatus::Good}, {"pacman", AuditStatus::Bad}}), false);
    EXPECT_EQ(shownNames(), "galaga neogeo puckman");
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu waits for the audit");
    takeAudit(loop,
              audit({{"puckman", AuditStatus::Good},
                     {"pacman", AuditStatus::Bad},
                     {"galaga", AuditStatus::BestAvailable}}),
              true);
    EXPECT_EQ(shownNames(), "galaga puckman");
    EXPECT_EQ(screen.gameCount, "2 of 4 \xc2\xb7 Show menu leaves out 2");
    ASSERT_NE(c.categories.selected, nullptr);
    EXPECT_EQ(c.categories.selected->entry->name(), "puckman");

    // No job for the facts: nothing is waited for.
    c.facts = {};
    c.filter.facts = nullptr;
    c.filter.audit = nullptr;
    expectFacts(c);
    setShownGames(c.filter, ShowWorkingOnly);
    applyFilter(c.filter, c.categories.shown());
    showFilteredList(loop);
    EXPECT_EQ(shownNames(), "galaga neogeo pacman puckman");
    factsWillNotCome(loop);
    EXPECT_EQ(shownNames(), "galaga neogeo pacman puckman");
    EXPECT_EQ(screen.gameCount, "4");
    EXPECT_EQ(rememberState(c).shownGames, ShowWorkingOnly);
}

// Only the answers of the loop's own jobs end the Show menu's wait: a job
// of the sets scanned before gives its final table as one more on the way,
// and one of the loop's that ends without its final table ends the wait,
// the marks that need what never came kept but not applied.
TEST_F(FactsTest, OnlyTheLoopsOwnJobsEndTheWait) {
    context->emulator = &installedMameEmulator();
    CommandLoop loop;
    loop.autoLoadGamePrefs = false;
    loop.context = std::move(context);
    AppContext& c = *loop.context;
    int audits = 0;
    loop.afterFacts = [&audits] { ++audits; };
    const auto waitFor = [&](unsigned shown) {
        expectFacts(c);
        setShownGames(c.filter, shown);
        applyFilter(c.filter, c.categories.shown());
        showFilteredList(loop);
    };
    auto audit = std::make_shared<AuditTable>();
    SetAudit bad;
    bad.name = "pacman";
    bad.status = AuditStatus::Bad;
    audit->sets.push_back(bad);
    const unsigned shown = ShowPlayableOnly | ShowNoBios;

    waitFor(shown);
    EXPECT_EQ(screen.gameCount, "6 of 6 \xc2\xb7 Show menu waits for the game facts");
    loop.factsJob = 2;
    takeAnswer(loop, factsAnswers, 1, table(), true);
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu waits for the game facts");
    takeAnswer(loop, factsAnswers, 1, {}, true);
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu waits for the game facts");
    EXPECT_EQ(audits, 0);
    takeAnswer(loop, factsAnswers, 2, {}, true);
    EXPECT_EQ(screen.gameCount, "4");
    EXPECT_EQ(rememberState(c).shownGames, shown);
    // A mark chosen meanwhile is not applied either.
    setShownGames(c.filter, shown | ShowParentsOnly);
    EXPECT_TRUE(c.filter.standing.empty());

    // Scanned again: the facts come, the audit of the sets before does
    // not count, and the loop's own ends without its final table. The
    // driver must still work; the audit's part is not applied.
    waitFor(shown);
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu waits for the game facts");
    loop.factsJob = 3;
    takeAnswer(loop, factsAnswers, 3, table(), true);
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu waits for the audit");
    EXPECT_EQ(audits, 1);
    loop.auditJob = 5;
    takeAnswer(loop, auditAnswers, 4, audit, true);
    EXPECT_EQ(screen.gameCount, "2 of 4 \xc2\xb7 Show menu waits for the audit");
    takeAnswer(loop, auditAnswers, 4, {}, true);
    EXPECT_EQ(screen.gameCount, "2 of 4 \xc2\xb7 Show menu waits for the audit");
    takeAnswer(loop, auditAnswers, 5, {}, true);
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu leaves out 1");
}

// A MAME directory lists no facts: the Show menu's marks remembered from a
// run on the installed MAME would leave no game shown, so they are kept for
// the state file and not applied.
TEST_F(FactsTest, TheShowMenusMarksWaitForAnEmulatorThatListsFacts) {
    context->emulator = &mameDirectoryLayout();
    CommandLoop loop;
    loop.context = std::move(context);
    AppContext& c = *loop.context;
    expectFacts(c);
    RememberedState state;
    state.shownGames = ShowPlayableOnly | ShowNoBios;
    restoreState(c, state, false);
    EXPECT_TRUE(c.filter.standing.empty());
    EXPECT_EQ(shownCount(c.filter, c.categories.shown()), 6u);
    EXPECT_EQ(rememberState(c).shownGames, ShowPlayableOnly | ShowNoBios);
}

TEST_F(FactsTest, FactWordsNarrowTheListWithThePlainWords) {
    CommandLoop loop;
    loop.autoLoadGamePrefs = false;
    loop.context = std::move(context);
    takeFacts(loop, table(), true);
    auto shownFor = [&](const char* text) {
        UiEvent typed{EventClass::Filter, FilterTyped};
        typed.text = text;
        postEvent(loop, typed);
        drainEvents(loop);
        const AppContext& c = *loop.context;
        std::string names;
        for (std::size_t i = 0;
             const RomListNode* row = shownRow(c.filter, c.categories.shown(), i); ++i)
            names += (names.empty() ? "" : " ") + std::string(row->entry->name());
        return names;
    };
    EXPECT_EQ(shownFor("game clone"), "pacman");
    EXPECT_EQ(shownFor("game -clone vertical"), "galaga puckman");
    EXPECT_EQ(shownFor("game -clone vertical year:1981"), "galaga");
    EXPECT_EQ(screen.gameCount, "1 of 4");
    EXPECT_EQ(shownFor("game color:red"), "");
    EXPECT_EQ(screen.gameCount, "0 of 4 \xc2\xb7 unknown key color");

    // The Show menu's marks leave games out whatever is typed, and are
    // remembered.
    auto pick = [&](int item, long ticked) {
        UiEvent event{EventClass::MenuPick, item};
        event.value = ticked;
        postEvent(loop, event);
    };
    pick(MenuParentsOnly, 1);
    pick(MenuNoBios, 1);
    EXPECT_EQ(shownFor("game"), "galaga puckman");
    EXPECT_EQ(screen.gameCount, "2 of 4 \xc2\xb7 Show menu leaves out 2");
    EXPECT_EQ(shownFor("game clone"), "");
    EXPECT_EQ(screen.gameCount, "0 of 4 \xc2\xb7 Show menu leaves out 1");
    EXPECT_EQ(rememberState(*loop.context).shownGames, ShowParentsOnly | ShowNoBios);
    pick(MenuParentsOnly, 0);
    EXPECT_EQ(shownFor(""), "galaga pacman puckman");
    EXPECT_EQ(screen.gameCount, "3 of 4 \xc2\xb7 Show menu leaves out 1");
}

} // namespace
