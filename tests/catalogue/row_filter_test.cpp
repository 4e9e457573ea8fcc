// The game list's filter: which rows a text shows and in what order, over
// real titles and set names, whether the rows are tested afresh or
// narrowed from the last text; and the plain filter it is measured against.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/row_filter.h"
#include "common/game_rows.h"

namespace {

struct Shelf {
    GameList sets;
    RowList list;
    std::set<std::string_view> clones = {"galagao", "puckman", "robotronun", "robotronyo",
                                         "sf2ce",   "sf2j",    "sf2ua"};
    std::set<std::string_view> preliminary = {"sf2ua"};

    Shelf() {
        const std::pair<const char*, const char*> games[] = {
            {"1942", "1942 (Revision B)"},
            {"1943", "1943: The Battle of Midway (Euro)"},
            {"blokpong", "Block Pong-Pong"},
            {"cafe", "Caf\xe9 Racer"},
            {"dkong", "Donkey Kong (US set 1)"},
            {"galaga", "Galaga (Namco rev. B)"},
            {"galaga88", "Galaga '88"},
            {"galagao", "Galaga (Namco)"},
            {"galaxian", "Galaxian (Namco set 1)"},
            {"harddrivcg", "Hard Drivin' (compact, German, rev 2)"},
            {"hdrivair", "Hard Drivin's Airborne (prototype)"},
            {"mspacman", "Ms. Pac-Man"},
            {"mspacmat", "Ms. Pac Attack"},
            {"pacland", "Pac-Land (World)"},
            {"pacman", "Pac-Man (Midway)"},
            {"pong", "Pong (Rev E) [TTL]"},
            {"pongd", "Pong Doubles [TTL]"},
            {"puckman", "Puck Man (Japan set 1)"},
            {"robotron", "Robotron: 2084 (Solid Blue label)"},
            {"robotronun", "Robotron: 2084 (Unidesa license)"},
            {"robotronyo", "Robotron: 2084 (Yellow/Orange label)"},
            {"sf", "Street Fighter (US, set 1)"},
            {"sf2", "Street Fighter II: The World Warrior (World 910522)"},
            {"sf2ce", "Street Fighter II': Champion Edition (World 920513)"},
            {"sf2j", "Street Fighter II: The World Warrior (Japan 911210)"},
            {"sf2ua", "Street Fighter II: The World Warrior (USA 910206)"},
            {"stfight", "Street Fight (Germany)"},
            {"superpac", "Super Pac-Man"},
            {"xevious", "Xevious (Namco)"},
        };
        for (const auto& [name, description] : games)
            addGameRow(sets, list, name, description);
    }

    // The facts of the games above, as the filter asks for them.
    KindOf facts() const {
        return [this](const GameEntry& game) {
            return GameKind{clones.contains(game.name()), preliminary.contains(game.name())};
        };
    }
};

std::string shownNames(const RowFilter& filter, const RowList& list) {
    std::string names;
    for (std::size_t place = 0; place < shownCount(filter, list); ++place) {
        if (!names.empty())
            names += ',';
        names += shownRow(filter, list, place)->entry->name();
    }
    return names;
}

const char* const allInListOrder =
    "1942,1943,blokpong,cafe,dkong,galaga88,galaga,galagao,galaxian,harddrivcg,hdrivair,mspacmat,"
    "mspacman,pacland,pacman,pong,pongd,puckman,robotron,robotronun,robotronyo,stfight,sf,sf2ce,"
    "sf2j,sf2ua,sf2,superpac,xevious";

} // namespace

// Each case lists every row shown, best first. The ranks, best first: set
// name, title's name, title's start, word starts, inside words, one typo.
TEST(RowFilter, ShowsTheBestMatchFirst) {
    Shelf shelf;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", allInListOrder},
        {" \t ", allInListOrder},
        // Set name; a title that starts with the word; one with a word
        // that starts with it.
        {"pong", "pong,pongd,blokpong"},
        {"PONG", "pong,pongd,blokpong"},
        // Set name, title's name (a clone), title's start.
        {"galaga", "galaga,galagao,galaga88"},
        // Title's name: the parent before the clones, whatever their length.
        {"robotron 2084", "robotron,robotronun,robotronyo"},
        {"Robotron: 2084", "robotron,robotronun,robotronyo"},
        // Title's start, the shorter title first; the set name's start.
        {"ms pac", "mspacman,mspacmat"},
        {"1942", "1942"},
        // Typed words joined match the set name or title words run
        // together. The clones of one length in the list's order, the
        // preliminary one after them.
        {"sf2", "sf2,sf2ce,sf2j,sf2ua"},
        {"sf 2", "sf2,sf2ce,sf2j,sf2ua"},
        // "Ms. Pac Attack" (set mspacmat) and "Pac-Land" have "pacman" with
        // one letter wrong.
        {"pacman", "pacman,mspacman,superpac,mspacmat,pacland"},
        {"pac-man", "pacman,mspacman,superpac,harddrivcg"},
        // Word starts in any order; then words found inside words.
        // "Street Fight (Germany)" has "fighter" with a letter too many.
        {"fighter street", "sf,sf2,sf2ce,sf2j,sf2ua,stfight"},
        {"pac man", "pacman,mspacman,superpac,harddrivcg"},
        {"pac", "pacland,pacman,mspacman,superpac,mspacmat,harddrivcg"},
        {"ighter", "sf,sf2,sf2ce,sf2j,sf2ua,stfight"},
        {"midway 1943", "1943"},
        // Inside one word only: "anm" runs across "Man (Midway".
        {"anm", ""},
        {"pac xyz", ""},
        // One typo in five letters or more: wrong, missing, extra.
        {"galagq", "galaga88,galaga,galagao"},
        {"glaga", "galaga88,galaga,galagao"},
        {"poong", "blokpong,pong,pongd"},
        {"xevius", "xevious"},
        {"strete fighter", "stfight,sf,sf2,sf2ce,sf2j,sf2ua"},
        // Four letters get no typo; two typos are no match.
        {"pomg", ""},
        {"galqgq", ""},
        {"xaviuus", ""},
        {"gaalga", ""}, // two letters swapped are two typos
        // Only ASCII letters fold; other bytes match as they are.
        {"caf\xe9", "cafe"},
        {"CAF\xe9", "cafe"},
        {"caf\xc9", ""},
    };
    for (const auto& c : cases) {
        RowFilter filter;
        setKindOf(filter, shelf.facts());
        setFilterText(filter, shelf.list, c.text);
        EXPECT_EQ(shownNames(filter, shelf.list), c.shown) << '"' << c.text << '"';
        EXPECT_EQ(filter.text, c.text);
    }

    // Without facts every game counts as a working parent: the length
    // decides, then the list's order.
    RowFilter plain;
    setFilterText(plain, shelf.list, "robotron 2084");
    EXPECT_EQ(shownNames(plain, shelf.list), "robotronun,robotron,robotronyo");
    setFilterText(plain, shelf.list, "sf2");
    EXPECT_EQ(shownNames(plain, shelf.list), "sf2,sf2ua,sf2ce,sf2j");
}

// A title is matched on its first 65535 bytes; the set name after it in
// the filter's texts is still the game's own.
TEST(RowFilter, AVeryLongTitleIsMatchedOnItsStart) {
    GameList sets;
    RowList list;
    addGameRow(sets, list, "zzlong", "Endless " + std::string(70000, 'x') + " Tail");
    addGameRow(sets, list, "short", "Short Game");
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"zzlong", "zzlong"}, {"endless", "zzlong"}, {"tail", ""}, {"game", "short"}};
    for (const auto& c : cases) {
        RowFilter filter;
        setFilterText(filter, list, c.text);
        EXPECT_EQ(shownNames(filter, list), c.shown) << c.text;
    }
}

TEST(RowFilter, TypingOnAndBackShowsWhatAFreshFilterShows) {
    Shelf shelf;
    RowFilter typed;
    setKindOf(typed, shelf.facts());
    const char* keystrokes[] = {
        "p",      "pa",     "pac",     "pac ",    "pac m",  "pac ma",   "pac m", "pac ",
        "pac",    "pa",     "p",       "",        "s",      "sf",       "sf2",   "sf2 w",
        "sf2 wo", "f2 wo",  "2 w",     "w sf2",   "g",      "ga",       "gal",   "gala",
        "galag",  "galagq", "galagqx", "galagq",  "galag",  "gala",     "galq",  "galqg",
        "galqga", "MAN",    "man pa",  "man pac", "strete", "strete f", "xyz",   "xyz1"};
    for (const char* text : keystrokes) {
        setFilterText(typed, shelf.list, text);
        RowFilter fresh;
        setKindOf(fresh, shelf.facts());
        setFilterText(fresh, shelf.list, text);
        ASSERT_EQ(shownNames(typed, shelf.list), shownNames(fresh, shelf.list)) << text;
        // Every row is found at its place, or is known not to be shown.
        std::size_t placed = 0;
        for (const auto& row : shelf.list.rows) {
            const std::size_t place = placeOfRow(typed, shelf.list, row.get());
            if (place == notShown)
                continue;
            ++placed;
            EXPECT_EQ(shownRow(typed, shelf.list, place), row.get()) << text;
        }
        EXPECT_EQ(placed, shownCount(typed, shelf.list)) << text;
    }

    // Another list under the same text is filtered afresh, not narrowed
    // from the positions of the first one.
    setFilterText(typed, shelf.list, "man");
    RowList second;
    for (const auto& row : shelf.list.rows)
        if (row->entry->name() != "mspacman")
            insertSorted(second, copyRow(*row));
    setFilterText(typed, second, "man p");
    EXPECT_EQ(shownNames(typed, second), "superpac,pacman,puckman,harddrivcg");

    // A row taken out of the list: filtered again, the places close up.
    removeRow(second, shownRow(typed, second, 0));
    applyFilter(typed, second);
    EXPECT_EQ(shownNames(typed, second), "pacman,puckman,harddrivcg");
    EXPECT_EQ(placeOfRow(typed, second, nullptr), notShown);
}

// The plain filter: every row holding each word typed, in the list's order.
TEST(RowFilter, ThePlainFilterKeepsTheListsOrder) {
    Shelf shelf;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"pac", "harddrivcg,mspacmat,mspacman,pacland,pacman,superpac"},
        {"pAc-mAN", "mspacman,pacman,superpac"},
        {"midway pac", "pacman"},
        {"sf2", "sf2ce,sf2j,sf2ua,sf2"},
        {"midwaypacman", ""},
        {"caf\xe9", "cafe"},
        {"caf\xc9", ""},
    };
    for (const auto& c : cases) {
        RowFilter filter;
        filter.ranked = false;
        setFilterText(filter, shelf.list, c.text);
        EXPECT_EQ(shownNames(filter, shelf.list), c.shown) << '"' << c.text << '"';
    }
    RowFilter typed;
    typed.ranked = false;
    for (const char* text : {"m", "ma", "man", "man p", "man", "an"}) {
        setFilterText(typed, shelf.list, text);
        RowFilter fresh;
        fresh.ranked = false;
        setFilterText(fresh, shelf.list, text);
        EXPECT_EQ(shownNames(typed, shelf.list), shownNames(fresh, shelf.list)) << text;
        for (const auto& row : shelf.list.rows) {
            const std::size_t place = placeOfRow(typed, shelf.list, row.get());
            EXPECT_EQ(place != notShown, rowMatchesWords(*row, typed.words)) << text;
        }
    }
}

namespace {

// Whether the text holds the piece with at most one byte wrong, missing or
// extra, spaces left out: the edit distance of the piece to the nearest
// stretch of the text, row by row.
bool holdsWithOneEdit(std::string_view piece, std::string_view text) {
    std::vector<std::size_t> row(piece.size() + 1);
    for (std::size_t i = 0; i <= piece.size(); ++i)
        row[i] = i;
    for (const char c : text) {
        if (c == ' ')
            continue;
        std::size_t diagonal = row[0]; // a stretch may start anywhere: row[0] stays 0
        for (std::size_t i = 1; i <= piece.size(); ++i) {
            const std::size_t above = row[i];
            row[i] = std::min({above + 1, row[i - 1] + 1, diagonal + (piece[i - 1] == c ? 0 : 1)});
            diagonal = above;
        }
        if (row.back() <= 1)
            return true;
    }
    return false;
}

// The pieces of five to eight bytes of a text (spaces left out), each as it
// is and with one byte wrong, one missing and one extra at every place.
std::set<std::string> piecesNear(std::string_view text) {
    std::string bytes;
    for (const char c : text)
        if (c != ' ')
            bytes += c;
    std::set<std::string> pieces;
    for (std::size_t size = 5; size <= 8; ++size)
        for (std::size_t at = 0; at + size <= bytes.size(); ++at) {
            const std::string piece = bytes.substr(at, size);
            pieces.insert(piece);
            for (std::size_t i = 0; i < size; ++i) {
                std::string wrong = piece;
                wrong[i] = 'q';
                pieces.insert(wrong);
                pieces.insert(piece.substr(0, i) + piece.substr(i + 1));
                pieces.insert(piece.substr(0, i) + 'x' + piece.substr(i));
            }
        }
    return pieces;
}

} // namespace

// The typo rule against a plain edit distance: a piece of five bytes or
// more matches a game exactly where its title (spaces skipped) or set name
// holds it with at most one edit. Every piece near every title and set
// name of the shelf, against every game, with the parts a typo spares
// looked for first.
TEST(RowFilter, OneTypoIsOneEditFromTheTitleOrSetName) {
    Shelf shelf;
    MatchTexts texts;
    for (const GameEntry& game : shelf.sets.entries)
        texts.of(game, {});
    std::set<std::string> pieces;
    for (std::uint32_t k = 0; texts.holds(k, &shelf.sets.entries[k]); ++k)
        for (const std::string_view text : {texts.text(k).title, texts.text(k).setName})
            for (const std::string& piece : piecesNear(text))
                if (piece.size() >= typoLength)
                    pieces.insert(piece);
    std::size_t matches = 0;
    for (const std::string& piece : pieces) {
        const FilterQuery query = queryOfWords({piece});
        ASSERT_EQ(query.pieces.size(), 1u) << piece;
        PreparedQuery prepared = prepareQuery(query);
        for (std::uint32_t k = 0; texts.holds(k, &shelf.sets.entries[k]); ++k) {
            const GameText text = texts.text(k);
            const bool near =
                holdsWithOneEdit(piece, text.title) || holdsWithOneEdit(piece, text.setName);
            ASSERT_EQ(rankOf(prepared, text) != MatchRank::None, near)
                << piece << " in " << text.title;
            matches += near ? 1 : 0;
        }
    }
    EXPECT_GT(matches, pieces.size());
}

// The look-ahead at a piece of typoLength - 1 letters, run to its end
// before the next letter, stopped half way or not run at all, shows what
// ranking every row shows, letter by letter. The shelf has games more
// that a fifth letter brings in: a missing first letter ("stree" for
// "Tree Top"), the piece joined across words ("stree" in "Christmas
// Tree", which "stre" does not match as it does not start a word), a
// typo in the set name only ("drvai" for hdrivair) and one across words
// ("pcatt" for "Pac Attack").
TEST(RowFilter, TheLookAheadShowsWhatRankingEveryRowShows) {
    Shelf shelf;
    addGameRow(shelf.sets, shelf.list, "ctree", "Christmas Tree (prototype)");
    addGameRow(shelf.sets, shelf.list, "treetop", "Tree Top (Japan)");
    addGameRow(shelf.sets, shelf.list, "steeltal", "Steel Talons (rev 2)");
    addGameRow(shelf.sets, shelf.list, "strahl", "Strahl (World)");
    addGameRow(shelf.sets, shelf.list, "galagax", "Galactic Warriors");
    const char* const queries[] = {"street",        "stree",        "tree",          "drvair",
                                   "pcatt",         "galaga",       "glaga",         "strahl",
                                   "christmas",     "sf2 fgh",      "street fighte", "ms pacman",
                                   "robotron 2084", "xevious namco"};
    // Rows the fifth letter shows that the fourth did not, by the pause
    // before it.
    std::set<std::string> broughtIn;
    for (const std::size_t pause : {shelf.list.size(), shelf.list.size() / 2, std::size_t{0}}) {
        RowFilter typed;
        setKindOf(typed, shelf.facts());
        for (const std::string query : queries) {
            std::set<std::string> before;
            for (std::size_t n = 1; n <= query.size(); ++n) {
                const std::string text = query.substr(0, n);
                setFilterText(typed, shelf.list, text);
                RowFilter fresh;
                setKindOf(fresh, shelf.facts());
                setFilterText(fresh, shelf.list, text);
                ASSERT_EQ(shownNames(typed, shelf.list), shownNames(fresh, shelf.list))
                    << text << " after a look-ahead of " << pause << " rows";
                std::set<std::string> shown;
                for (std::size_t place = 0; place < shownCount(typed, shelf.list); ++place)
                    shown.emplace(shownRow(typed, shelf.list, place)->entry->name());
                if (pause == shelf.list.size() && typed.query.pieces.back().size() == typoLength)
                    for (const std::string& name : shown)
                        if (!before.contains(name))
                            broughtIn.insert(name);
                before = std::move(shown);
                // In steps, as the window runs it.
                for (std::size_t done = 0; done < pause && !advanceLookAhead(typed, 3); done += 3) {
                }
            }
        }
        // Typed into another list, the look-ahead of the first is not used.
        setFilterText(typed, shelf.list, "stre");
        advanceLookAhead(typed, shelf.list.size());
        RowList second;
        for (const auto& row : shelf.list.rows)
            if (row->entry->name() != "sf")
                insertSorted(second, copyRow(*row));
        setFilterText(typed, second, "stree");
        RowFilter fresh;
        setKindOf(fresh, shelf.facts());
        setFilterText(fresh, second, "stree");
        EXPECT_EQ(shownNames(typed, second), shownNames(fresh, second));
    }
    for (const char* name : {"treetop", "ctree", "hdrivair", "mspacmat", "steeltal"})
        EXPECT_TRUE(broughtIn.contains(name)) << name;
}

// Which texts the rows of a list just attached have is made while nothing
// is typed, so that the first letter does not wait for it; a list that
// changed since is made again, and typing shows what a fresh filter shows.
TEST(RowFilter, AListAttachedIsMadeReadyWhileNothingIsTyped) {
    Shelf shelf;
    RowFilter filter;
    applyFilter(filter, shelf.list);
    EXPECT_TRUE(lookAheadPending(filter));
    EXPECT_TRUE(advanceLookAhead(filter, 1));
    EXPECT_FALSE(lookAheadPending(filter));
    EXPECT_EQ(filter.rowTexts.size(), shelf.list.size());
    addGameRow(shelf.sets, shelf.list, "treetop", "Tree Top (Japan)");
    EXPECT_TRUE(listTextsPending(filter));
    advanceLookAhead(filter, 1);
    EXPECT_FALSE(listTextsPending(filter));
    setFilterText(filter, shelf.list, "tree");
    RowFilter fresh;
    setFilterText(fresh, shelf.list, "tree");
    EXPECT_EQ(shownNames(filter, shelf.list), shownNames(fresh, shelf.list));
    EXPECT_NE(shownNames(filter, shelf.list).find("treetop"), std::string::npos);
}
