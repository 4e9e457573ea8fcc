// The fact words of the filter: a table of queries over the fixture's
// machines and the sets each lets through (each game tested alone, and a
// list of them through the filter as the window filters it), and the
// words that are no fact words or that the program does not know.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "catalogue/fact_filter.h"
#include "catalogue/listxml_reader.h"
#include "catalogue/row_filter.h"
#include "common/game_rows.h"
#include "common/listxml_fixture.h"

namespace {

struct Fixture {
    GameList sets;
    RowList list;
    GameFacts facts;
    GameAudit audit;
    Fixture() {
        ListXmlReader reader;
        reader.feed(listXmlFixture);
        reader.finish();
        auto table = std::make_shared<const FactsTable>(reader.take());
        // Rows in the listing's order, the one without facts last.
        std::vector<std::string> names;
        for (const MachineFacts& m : table->machines)
            names.emplace_back(table->nameOf(m));
        names.emplace_back("unknown");
        for (std::size_t i = 0; i < names.size(); ++i)
            addGameRow(sets, list, names[i], std::string(1, static_cast<char>('a' + i)));
        attachFacts(facts, table, sets);
        // MAME's verdicts on a few of them; the rest are not audited.
        auto verdicts = std::make_shared<AuditTable>();
        const auto set = [&](const char* name, AuditStatus status, std::uint32_t missing,
                             std::uint32_t wrong) {
            SetAudit a;
            a.name = name;
            a.status = status;
            a.missing = missing;
            a.wrong = wrong;
            verdicts->sets.push_back(a);
        };
        set("puckman", AuditStatus::Good, 0, 0);
        set("pacmanf", AuditStatus::BestAvailable, 0, 0);
        set("pacman", AuditStatus::Bad, 9, 1);
        set("galaga", AuditStatus::Bad, 0, 1);
        set("marble", AuditStatus::NotFound, 0, 0);
        set("18w", AuditStatus::Good, 0, 0);
        attachAudit(audit, verdicts, sets);
    }
    std::string pass(std::string_view query) const {
        std::vector<FactCondition> conditions;
        std::istringstream words{std::string(query)};
        for (std::string word; words >> word;) {
            const FactWord w = parseFactWord(word);
            EXPECT_TRUE(w.isFactWord && w.condition) << word << ": " << w.problem;
            if (w.condition)
                conditions.push_back(*w.condition);
        }
        const std::string names = passing(conditions);
        RowFilter filter;
        filter.facts = &facts;
        filter.audit = &audit;
        orderByFacts(filter, sets);
        setFilterText(filter, list, query);
        std::string shown;
        for (std::size_t i = 0; i < shownCount(filter, list); ++i)
            shown +=
                (shown.empty() ? "" : " ") + std::string(shownRow(filter, list, i)->entry->name());
        EXPECT_EQ(shown, names) << "through the filter: " << query;
        return names;
    }
    std::string passing(const std::vector<FactCondition>& conditions) const {
        std::string names;
        for (const GameEntry& entry : sets.entries)
            if (passesFacts(facts, facts.of(&entry), conditions, audit.of(&entry)))
                names += (names.empty() ? "" : " ") + std::string(entry.name());
        return names;
    }
};

TEST(FactFilter, EachKeyLetsThroughTheGamesItNames) {
    const Fixture f;
    const std::pair<const char*, const char*> cases[] = {
        {"year:1981", "galaga"},
        {"YEAR:1980-1985", "puckman pacman pacmanf galaga mpatrol marble"},
        {"year:1979-1979", "18w"},
        {"maker:namco", "puckman pacman galaga"},
        {"maker:MIDWAY", "pacman kinst 18w"},
        {"status:good", "puckman pacman galaga neogeo mpatrol marble kinst"},
        {"status:imperfect", "pacmanf sfiii"},
        {"status:preliminary", "18w"},
        {"status:working", "puckman pacman pacmanf galaga neogeo mpatrol marble kinst sfiii"},
        {"clone", "pacman pacmanf sfiii"},
        {"parent", "puckman galaga neogeo mpatrol marble kinst 18w z80 ls259"},
        {"bios", "neogeo"},
        {"mechanical", "18w"},
        {"players:1", "18w"},
        {"players:2-4", "puckman pacman pacmanf galaga neogeo mpatrol marble kinst sfiii"},
        {"vertical", "puckman pacman pacmanf galaga"},
        {"horizontal", "neogeo mpatrol marble kinst sfiii"},
        {"control:trackball", "marble"},
        {"control:pedal", "18w"},
        {"chd", "kinst"},
        {"-clone -bios -mechanical status:good", "puckman galaga mpatrol marble kinst"},
        {"-vertical year:1990-1999", "neogeo kinst sfiii"},
        {"-chd -horizontal -vertical", "18w z80 ls259 unknown"},
        {"-parent", "pacman pacmanf sfiii unknown"},
    };
    for (const auto& [query, names] : cases)
        EXPECT_EQ(f.pass(query), names) << query;
}

// Good and best available start; a set with no file found is bad and
// missing; one with only a wrong file is bad, not missing. A set not
// audited passes only what leaves sets out.
TEST(FactFilter, TheAuditWordsFollowMamesVerdict) {
    const Fixture f;
    const std::pair<const char*, const char*> cases[] = {
        {"audit:good", "puckman pacmanf 18w"},
        {"audit:BAD", "pacman galaga marble"},
        {"audit:missing", "pacman marble"},
        {"audit:bad -audit:missing", "galaga"},
        {"-audit:bad status:good", "puckman neogeo mpatrol kinst"},
    };
    for (const auto& [query, names] : cases)
        EXPECT_EQ(f.pass(query), names) << query;
    // Playable only: the audit good and the driver working.
    EXPECT_EQ(f.passing(shownGamesConditions(ShowPlayableOnly)), "puckman pacmanf");
}

// The rows the Show menu leaves out of what is typed are those the same
// text shows without it, less those it shows with it; typed on keystroke
// by keystroke or filtered afresh, ranked or plain.
TEST(FactFilter, CountsWhatTheShowMenuLeavesOutOfWhatIsTyped) {
    const Fixture f;
    const auto filterOf = [&](bool ranked, unsigned shownGames) {
        RowFilter filter;
        filter.ranked = ranked;
        filter.facts = &f.facts;
        filter.audit = &f.audit;
        orderByFacts(filter, f.sets);
        setShownGames(filter, shownGames);
        applyFilter(filter, f.list);
        return filter;
    };
    const char* keystrokes[] = {"",
                                "p",
                                "pa",
                                "pac",
                                "pacm",
                                "pacma",
                                "pucm",
                                "pucma",
                                "pac",
                                "pac maker:",
                                "pac maker:namco",
                                "maker:namco",
                                "year:1980 maker:namco",
                                "m",
                                "ma",
                                "mar",
                                ""};
    for (const bool ranked : {true, false}) {
        for (const unsigned shownGames : {unsigned(ShowParentsOnly), unsigned(ShowWorkingOnly),
                                          ShowPlayableOnly | ShowNoBios}) {
            RowFilter typed = filterOf(ranked, shownGames);
            for (const char* text : keystrokes) {
                setFilterText(typed, f.list, text);
                // As the window does between keys: a fifth letter then
                // tests only some of the rows.
                while (!advanceLookAhead(typed, 1)) {
                }
                RowFilter fresh = filterOf(ranked, shownGames);
                setFilterText(fresh, f.list, text);
                RowFilter without = filterOf(ranked, 0);
                setFilterText(without, f.list, text);
                const std::size_t leftOut = shownCount(without, f.list) - shownCount(fresh, f.list);
                EXPECT_EQ(leftOutByStandingCount(fresh), leftOut)
                    << text << " ranked " << ranked << " shown " << shownGames;
                EXPECT_EQ(leftOutByStandingCount(typed), leftOut)
                    << text << " typed on, ranked " << ranked << " shown " << shownGames;
            }
        }
    }
    // Both sets whose names hold "pac" are clones; the Namco games of
    // 1980 are a parent and a clone.
    RowFilter parents = filterOf(true, ShowParentsOnly);
    setFilterText(parents, f.list, "pac");
    EXPECT_EQ(shownCount(parents, f.list), 0u);
    EXPECT_EQ(leftOutByStandingCount(parents), 2u);
    setFilterText(parents, f.list, "year:1980 maker:namco");
    EXPECT_EQ(shownCount(parents, f.list), 1u);
    EXPECT_EQ(leftOutByStandingCount(parents), 1u);
    // Without the Show menu's marks nothing is left out by them.
    RowFilter none = filterOf(true, 0);
    setFilterText(none, f.list, "pac");
    EXPECT_EQ(leftOutByStandingCount(none), 0u);
}

TEST(FactFilter, TellsPlainWordsAndWordsItDoesNotKnow) {
    const std::pair<const char*, const char*> problems[] = {
        {"color:red", "unknown key color"},
        {"status:great", "unknown status great"},
        {"control:telepathy", "unknown control telepathy"},
        {"players:two", "unknown number of players two"},
        {"year:", "unknown year "},
        {"-Genre:shooter", "unknown key Genre"},
        {"audit:great", "unknown audit great"},
    };
    for (const auto& [word, problem] : problems) {
        const FactWord w = parseFactWord(word);
        EXPECT_TRUE(w.isFactWord) << word;
        EXPECT_FALSE(w.condition) << word;
        EXPECT_EQ(w.problem, problem);
    }
    for (const char* plain : {"pacman", "12:30", "-", "mr.do", ":x", "parents"})
        EXPECT_FALSE(parseFactWord(plain).isFactWord) << plain;
}

} // namespace
