// The game list's filter: which rows a text shows, in the list's order,
// whether the rows are tested afresh or narrowed from the last text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalogue/row_filter.h"
#include "common/game_rows.h"

namespace {

struct Shelf {
    GameList sets;
    RowList list;

    Shelf() {
        const std::pair<const char*, const char*> games[] = {
            {"pacman", "Pac-Man (Midway)"},
            {"mspacman", "Ms. Pac-Man"},
            {"puckman", "Puck Man (Japan set 1)"},
            {"sf2", "Street Fighter II: The World Warrior (World 910522)"},
            {"sf2ce", "Street Fighter II': Champion Edition (World 920513)"},
            {"galaga", "Galaga (Namco rev. B)"},
            {"cafe", "Caf\xe9 Racer"},
        };
        for (const auto& [name, description] : games)
            addGameRow(sets, list, name, description);
    }
};

std::string shownNames(const RowFilter& filter, const RowList& list) {
    std::string names;
    for (std::size_t place = 0; place < shownCount(filter, list); ++place) {
        if (!names.empty())
            names += ',';
        names += shownRow(filter, list, place)->entry->name;
    }
    return names;
}

} // namespace

TEST(RowFilter, ShowsTheRowsHoldingEveryWordInTheListsOrder) {
    Shelf shelf;
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", "cafe,galaga,mspacman,pacman,puckman,sf2ce,sf2"},
        {" \t ", "cafe,galaga,mspacman,pacman,puckman,sf2ce,sf2"},
        {"pac", "mspacman,pacman"},
        {"PAC", "mspacman,pacman"},
        {"pAc-mAN", "mspacman,pacman"},
        {"midway pac", "pacman"},
        {"pac midway", "pacman"},
        {"  pac   midway  ", "pacman"},
        {"man", "mspacman,pacman,puckman"},
        // Set names, alone and beside words of the description.
        {"sf2", "sf2ce,sf2"},
        {"SF2CE", "sf2ce"},
        {"champion sf2", "sf2ce"},
        {"mspac ms.", "mspacman"},
        // A word must lie within the description or within the name.
        {"midwaypacman", ""},
        {"fighter world", "sf2ce,sf2"},
        {"world warrior 910522", "sf2"},
        {"xyz", ""},
        {"pac xyz", ""},
        // Only ASCII letters fold; other bytes match as they are.
        {"caf\xe9", "cafe"},
        {"CAF\xe9", "cafe"},
        {"caf\xc9", ""},
    };
    for (const auto& c : cases) {
        RowFilter filter;
        setFilterText(filter, shelf.list, c.text);
        EXPECT_EQ(shownNames(filter, shelf.list), c.shown) << '"' << c.text << '"';
        EXPECT_EQ(filter.text, c.text);
    }
}

TEST(RowFilter, TypingOnAndBackShowsWhatAFreshFilterShows) {
    Shelf shelf;
    RowFilter typed;
    const char* keystrokes[] = {"p",     "pa",    "pac",   "pac ",  "pac m",  "pac mi",
                                "pac m", "pac ",  "pac",   "pa",    "p",      "",
                                "s",     "sf",    "sf2",   "sf2 w", "sf2 wo", "f2 wo",
                                "2 w",   "w sf2", "World", "orld",  "MAN",    "man pa"};
    for (const char* text : keystrokes) {
        setFilterText(typed, shelf.list, text);
        RowFilter fresh;
        setFilterText(fresh, shelf.list, text);
        ASSERT_EQ(shownNames(typed, shelf.list), shownNames(fresh, shelf.list)) << text;
        // Every row is found at its place, or is known not to be shown.
        for (const auto& row : shelf.list.rows) {
            const std::size_t place = placeOfRow(typed, shelf.list, row.get());
            if (rowMatchesWords(*row, typed.words))
                EXPECT_EQ(shownRow(typed, shelf.list, place), row.get()) << text;
            else
                EXPECT_EQ(place, notShown) << text;
        }
    }

    // Another list under the same text is filtered afresh, not narrowed
    // from the positions of the first one.
    setFilterText(typed, shelf.list, "man");
    RowList second;
    for (const auto& row : shelf.list.rows)
        if (row->entry->name != "mspacman")
            insertSorted(second, copyRow(*row));
    setFilterText(typed, second, "man p");
    EXPECT_EQ(shownNames(typed, second), "pacman,puckman");

    // A row taken out of the list: filtered again, the places close up.
    removeRow(second, second.rows[positionOfRow(second, shownRow(typed, second, 0))].get());
    applyFilter(typed, second);
    EXPECT_EQ(shownNames(typed, second), "puckman");
    EXPECT_EQ(placeOfRow(typed, second, nullptr), notShown);
}
