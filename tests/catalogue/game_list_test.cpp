// Game lists: append order, lookups by name under compareText, text
// storage.
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"

// Checks that a game list finds entries by whole name whatever the letter case, with the earliest
// appended coming first among equal names. Entries keep their addresses as the list grows, which
// is why the tests can compare pointers taken long before. The bulk forms, many lookups in one
// call and many entries through an appender, are held against the same work done one at a time.
// Other tests cover who owns the texts: plain appends copy them, while kept entries rely on
// storage that the list has been told to hold.
TEST(GameList, LookupsKeepFirstFromTheHeadAndListOrder) {
    GameList list;
    EXPECT_EQ(findGameByName(list, "pacman"), nullptr);
    EXPECT_TRUE(findGamesByName(list, "pacman").empty());

    const GameEntry& first = appendGameEntry(list, "pacman", "Pac-Man");
    appendGameEntry(list, "galaga", "Galaga");
    const GameEntry& second = appendGameEntry(list, "PACMAN", "Pac-Man (upper)");
    const GameEntry& third = appendGameEntry(list, "pacman", "Pac-Man (again)");

    EXPECT_EQ(findGameByName(list, "PacMan"), &first);
    EXPECT_EQ(findGamesByName(list, "pacman"),
              (std::vector<const GameEntry*>{&first, &second, &third}));
    // One letter short and one letter long: neither a prefix nor a longer name counts as a match.
    EXPECT_EQ(findGameByName(list, "pacma"), nullptr);
    EXPECT_EQ(findGameByName(list, "pacmans"), nullptr);
    EXPECT_FALSE(hasRomDirectory(first));
}

TEST(GameList, ManyEntriesStayFindableWhileTheIndexGrows) {
    GameList list;
    std::vector<const GameEntry*> added;
    for (int i = 0; i < 20000; ++i)
        added.push_back(&appendGameEntry(list, "set" + std::to_string(i),
                                         "Game " + std::to_string(i), "MAME:roms"));
    // Steps of 7 sample the whole range, from the entries made before the index first grew to the
    // latest ones.
    for (int i = 0; i < 20000; i += 7) {
        const GameEntry* found = findGameByName(list, "SET" + std::to_string(i));
        ASSERT_EQ(found, added[i]);
        EXPECT_EQ(found->description(), "Game " + std::to_string(i));
        EXPECT_EQ(romDirectoryOf(list, *found), "MAME:roms");
    }
    // Entries do not move when more are appended.
    EXPECT_EQ(&list.entries[123], added[123]);
}

TEST(GameList, LookupsOfManyNamesAtOnceGiveTheAnswersOfOneByOne) {
    GameList list;
    const std::vector<std::string_view> none = {"set1", ""};
    // The result has one place for each name asked for, so an empty list gives two nulls, not an
    // empty vector.
    EXPECT_EQ(findGameByEachName(list, none), (std::vector<const GameEntry*>{nullptr, nullptr}));

    for (int i = 0; i < 1000; ++i)
        appendGameEntry(list, "set" + std::to_string(i), "Game " + std::to_string(i));
    appendGameEntry(list, "SET5", "Game 5 again"); // the first from the head stays the answer
    // Found, in another letter case, missing, empty, and repeated names, more
    // of them than the lookups run ahead.
    std::vector<std::string> texts;
    // This gives 400 names, up to 1197. Those from 1002 on, 66 of them, are missing from a list
    // that ends at 999, and odd numbers are spelled "Set".
    for (int i = 0; i < 1200; i += 3)
        texts.push_back((i % 2 ? "Set" : "set") + std::to_string(i));
    texts.insert(texts.end(), {"", "set5", "set5", "sett5"});
    const std::vector<std::string_view> names(texts.begin(), texts.end());
    std::vector<const GameEntry*> oneByOne;
    for (std::string_view name : names)
        oneByOne.push_back(findGameByName(list, name));
    EXPECT_EQ(findGameByEachName(list, names), oneByOne);
    // Fixed answers guard the reference itself, as two lookups wrong in the same way would still
    // agree. The second name is "Set3", which is entry 3.
    EXPECT_EQ(oneByOne[1], &list.entries[3]);
    EXPECT_EQ(oneByOne.back(), nullptr);
    EXPECT_TRUE(findGameByEachName(list, {}).empty());
}

TEST(GameList, TextsAreCopiesWhateverTheirLength) {
    GameList list;
    std::string longDescription(200 * 1024, 'd');
    // A zero byte inside the text shows that lengths are stored, not found by looking for a
    // terminator.
    longDescription[5] = '\0';
    std::string name = "big";
    const GameEntry& big = appendGameEntry(list, name, longDescription);
    const GameEntry& empty = appendGameEntry(list, "none", "");
    const GameEntry& after = appendGameEntry(list, "small", "Small");
    // The sources are changed after the appends, so an entry that merely pointed at them would
    // show the new text below.
    name = "changed";
    longDescription[0] = 'x';

    EXPECT_EQ(big.name(), "big");
    EXPECT_EQ(big.description().size(), 200u * 1024u);
    EXPECT_EQ(big.description()[0], 'd');
    EXPECT_EQ(big.description()[5], '\0');
    EXPECT_EQ(empty.description(), "");
    EXPECT_EQ(after.description(), "Small");

    // The references taken above refer to entries that this removes, so they must not be used from
    // here on.
    clearGameList(list);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(findGameByName(list, "big"), nullptr);
    // The same name is added again to show that lookups lead to the new entry and not to anything
    // left from before the clear.
    appendGameEntry(list, "big", "Again");
    EXPECT_EQ(findGameByName(list, "big")->description(), "Again");
}

TEST(GameList, KeptTextsLiveAsLongAsTheListThatKeepsThem) {
    GameList catalogue;
    appendGameEntry(catalogue, "pacman", "Pac-Man");
    GameList sets;
    keepTextsOf(sets, catalogue);
    auto names = std::make_shared<const std::string>("galagaPACMAN");
    // The list becomes a second owner of the string. The two views made from it next, "galaga" and
    // "PACMAN", own nothing themselves.
    keepTexts(sets, names);
    const std::string_view galaga = std::string_view(*names).substr(0, 6);
    const std::string_view pacman = std::string_view(*names).substr(6);
    appendKeptGameEntry(sets, pacman, catalogue.entries[0].description(), "MAME:roms");
    appendKeptGameEntry(sets, galaga, galaga);
    // From here the test no longer owns the string, and the catalogue is emptied and filled with
    // other text. What the entries show now depends wholly on the storage the list holds.
    names.reset();
    clearGameList(catalogue);
    appendGameEntry(catalogue, "other", "Something else entirely");

    ASSERT_EQ(sets.entries.size(), 2u);
    EXPECT_EQ(sets.entries[0].name(), "PACMAN");
    EXPECT_EQ(sets.entries[0].description(), "Pac-Man");
    EXPECT_EQ(romDirectoryOf(sets, sets.entries[0]), "MAME:roms");
    EXPECT_EQ(sets.entries[1].description(), "galaga");
    EXPECT_EQ(findGameByName(sets, "pacman"), &sets.entries[0]);
}

TEST(GameList, ManyAppendedAtOnceAreTheSameAsOneByOne) {
    // Names in several letter cases, repeated, some already in the list.
    GameList oneByOne, atOnce;
    appendGameEntry(oneByOne, "set1", "First");
    appendGameEntry(atOnce, "set1", "First");
    std::vector<std::string> texts;
    // The numbers wrap at 1700, so 0 to 1299 come twice, often in another letter case: 0 gives
    // "SET0" and 1700 gives "set0".
    for (int i = 0; i < 3000; ++i)
        texts.push_back((i % 3 ? "set" : "SET") + std::to_string(i % 1700));
    {
        // Room for fewer than are added.
        GameListAppender appender(atOnce, 100);
        for (const std::string& text : texts) {
            appendGameEntry(oneByOne, text, text);
            appender.add(text, text);
        }
        // The entry is already in the list, but lookups find it only once the appender's scope has
        // ended.
        EXPECT_EQ(findGameByName(atOnce, "set2"), nullptr) << "found before the index is made";
    }

    ASSERT_EQ(atOnce.entries.size(), oneByOne.entries.size());
    for (std::size_t i = 0; i < atOnce.entries.size(); ++i)
        ASSERT_EQ(atOnce.entries[i].position, i);
    // The two lists hold different objects, so their results are compared by position and not by
    // pointer.
    const auto positions = [](const std::vector<const GameEntry*>& found) {
        std::vector<std::uint32_t> out;
        for (const GameEntry* e : found)
            out.push_back(e->position);
        return out;
    };
    // For "set1" the positions are 0, 2 and 1702: the entry made first, then those from rounds 1
    // and 1701, each shifted by one. The last two names have no entry.
    for (const char* name : {"set1", "SET0", "set1699", "Set42", "set1700", ""}) {
        const std::vector<const GameEntry*> all = findGamesByName(atOnce, name);
        EXPECT_EQ(positions(all), positions(findGamesByName(oneByOne, name))) << name;
        // The same chain walked entry by entry.
        std::vector<const GameEntry*> walked;
        // Starting from the first match, each step leads to the next entry of equal name, and null
        // ends the chain. A missing name gives null at once, so the walk stays empty.
        for (const GameEntry* e = findGameByName(atOnce, name); e;
             e = nextGameOfSameName(atOnce, *e))
            walked.push_back(e);
        EXPECT_EQ(walked, all) << name;
    }
}
