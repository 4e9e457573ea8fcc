// Sorted row lists: insertion among equal keys, and finding a game's row
// by binary search and then by entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/rom_list.h"
#include "catalogue_fixture.h"
#include "host/compare_text.h"

TEST(RowList, NewRowGoesBeforeEqualKeysAndAfterSmallerOnes) {
    // Inserted in this order; "Beta" and "BETA" are equal under compareText.
    auto context = contextWith({{"b1", "Beta"},
                                {"a1", "Alpha"},
                                {"b2", "BETA"},
                                {"a2", "Alpha"},
                                {"c1", "Gamma"},
                                {"e", ""},
                                {"b3", "Beta"}});
    const RowList& list = context->categories[ListAvailable];
    // Built up step by step: b1, then a1 in front; b2 goes before its equal b1, a2 before a1, c1
    // to the end, the empty key to the front, and b3 before b2. Within equal keys the latest row
    // therefore stands first.
    EXPECT_EQ(namesOf(list), "e,a2,a1,b3,b2,b1,c1");

    for (std::size_t i = 0; i < list.size(); ++i) {
        // The key alone leads only to a run of equal rows, here up to three long, so both searches
        // must still pick the exact row inside that run.
        EXPECT_EQ(positionOfRow(list, list.rows[i].get()), i);
        EXPECT_EQ(findRowOfEntry(list, list.rows[i]->entry), list.rows[i].get());
    }
    // Its key equals three rows, but it is not in the list. The answer is then the size of the
    // list, which is no valid index, so a caller has to check for it before using the result.
    RomListNode stranger;
    stranger.sortKey = "Beta";
    EXPECT_EQ(positionOfRow(list, &stranger), list.size());
}

TEST(RowList, FindRowOfGameTakesTheFirstRowOfThatEntry) {
    auto context = contextWith({{"x", "Same"}, {"y", "Same"}, {"z", "Same"}});
    RowList& list = context->categories[ListAvailable];
    // The list reads z,y,x at this point, as equal keys stand latest first; entries[1] is y, in
    // the order the sets were given.
    RomListNode* y = findRowOfEntry(list, &context->romSets.entries[1]);
    ASSERT_NE(y, nullptr);
    // A second row of y, as a hand-made category file can give.
    insertSorted(list, copyRow(*y));
    EXPECT_EQ(namesOf(list), "y,z,y,x");
    // y itself is now the third row, but the search goes by its entry and returns the first row
    // with that entry, which is the copy.
    EXPECT_EQ(findRowOfGame(list, *y), list.rows[0].get());

    // This takes out the row y points to, so y is not used from here on. The copy stays, and only
    // once that is removed too does the entry have no row left.
    removeRow(list, list.rows[2].get());
    EXPECT_EQ(namesOf(list), "y,z,x");
    removeRow(list, list.rows[0].get());
    EXPECT_EQ(namesOf(list), "z,x");
    EXPECT_EQ(findRowOfEntry(list, &context->romSets.entries[1]), nullptr);
}

TEST(RowList, InsertingManyAtOnceOrdersAsOneByOne) {
    // Keys that an eight- or sixteen-byte prefix does not tell apart, that
    // end at or just past such a prefix, NUL bytes, case.
    using namespace std::string_literals;
    // The s suffix and the explicit lengths keep the NUL bytes in the keys; a plain literal would
    // end at the first one. The long alphabet keys are 31, 32 and 33 bytes, and several keys
    // repeat exactly or but for case, so that ties occur both within and across the two halves
    // used below.
    const std::string keys[] = {"Street Fighter II: The World Warrior (World 910522)",
                                "street fighter ii: the world warrior (world 910522)",
                                "Street Fighter II: The World Warrior (Japan 911210)",
                                "Street Fighter II: The World Warrior",
                                "Street Fighter II: The World Warrior\0"s,
                                "Street Fighter II: The World Warrior\0("s,
                                "abcdefghijklmnop",
                                "abcdefghijklmnop\0"s,
                                "ABCDEFGHIJKLMNOPq",
                                "abcdefghijklmnopQ",
                                "abcdefghijklmnop",
                                "abcdefghijklmno",
                                "abcdefghijklmnopqrstuvwxyz012345",
                                "abcdefghijklmnopqrstuvwxyz01234",
                                "abcdefghijklmnopqrstuvwxyz0123456",
                                "\xff\xfe high bytes after sixteen"s,
                                "\xff\xfe high bytes after sixteen!"s,
                                "abcdefgh1",
                                "ABCDEFGH0",
                                "abcdefgh",
                                "a",
                                std::string("a\0", 2),
                                std::string("a\0b", 3),
                                "A",
                                "",
                                "abcdefgh1",
                                "b",
                                "a"};
    GameList sets;
    // These pointers are kept while further entries are appended, so the test depends on
    // appendGameEntry leaving earlier entries where they are.
    std::vector<const GameEntry*> entries;
    for (const std::string& key : keys)
        entries.push_back(&appendGameEntry(sets, "s", key));
    // Makes a fresh row at each call, because a list owns its rows: the two lists under comparison
    // cannot share one.
    const auto rowOf = [](const GameEntry* e) {
        auto row = std::make_unique<RomListNode>();
        row->entry = e;
        row->sortKey = e->description();
        return row;
    };
    // The odd rows are in the list already; the even ones are added.
    RowList oneByOne, atOnce;
    std::vector<std::unique_ptr<RomListNode>> added;
    // Both lists start with the same odd rows, put in the same way, so any later difference comes
    // from the insertion at once.
    for (std::size_t i = 1; i < entries.size(); i += 2) {
        insertSorted(oneByOne, rowOf(entries[i]));
        insertSorted(atOnce, rowOf(entries[i]));
    }
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        // added keeps the order in which the rows go singly into the other list, since that order
        // decides ties. The key "a" at 20 comes after its equals at 23 and 27 were inserted, so
        // the run must read 20, 27, 23.
        insertSorted(oneByOne, rowOf(entries[i]));
        added.push_back(rowOf(entries[i]));
    }
    // The rows are handed over to the list, and added is not used afterwards.
    insertSortedAll(atOnce, std::move(added));
    ASSERT_EQ(atOnce.size(), oneByOne.size());
    // Entries are compared rather than keys: two equal keys in the wrong order would otherwise
    // pass unnoticed.
    for (std::size_t i = 0; i < atOnce.size(); ++i)
        EXPECT_EQ(atOnce.rows[i]->entry, oneByOne.rows[i]->entry) << i;
    // The same again into an empty list.
    RowList empty, expected;
    // With nothing in the list beforehand, the order among equal keys comes from the batch alone:
    // "a" must now read 27, 23, 20.
    std::vector<std::unique_ptr<RomListNode>> all;
    for (const GameEntry* e : entries) {
        insertSorted(expected, rowOf(e));
        all.push_back(rowOf(e));
    }
    insertSortedAll(empty, std::move(all));
    ASSERT_EQ(empty.size(), expected.size());
    for (std::size_t i = 0; i < empty.size(); ++i)
        EXPECT_EQ(empty.rows[i]->entry, expected.rows[i]->entry) << i;
}

TEST(RowList, SortedOrderIsCompareTextOrderLaterFirstAtEverySize) {
    // Below and above the size from which the keys go into buckets by
    // their first two bytes first: keys equal over one, two, sixteen or
    // thirty-two bytes, ending at those lengths, case ties, bytes above
    // 127 (in the first two bytes too), NUL bytes, empty keys.
    using namespace std::string_literals;
    const std::string stems[] = {"",
                                 "a",
                                 "A",
                                 "a\0"s,
                                 "ab",
                                 "AB",
                                 "\xff",
                                 "\xff\x80",
                                 "\x80\xff",
                                 "Z\xe9",
                                 "z\xc9",
                                 "Street Fighter I",
                                 "street fighter i",
                                 "Street Fighter II: The World Wa",
                                 "Street Fighter II: The World War",
                                 "STREET FIGHTER II: THE WORLD WARrior (",
                                 "Street Fighter II: The World Warrior (\xff",
                                 "Pac-Man",
                                 "pac-man\0"s};
    // The empty tail stands twice, so each stem is in the pool at least twice. "[" and "_" lie
    // between the capital and the small letters in ASCII, so they show which way case is folded:
    // "a[" sorts before "ab" when folded to small letters, but after it when folded to capitals.
    const std::string tails[] = {"", "", "1", "0", "(World)", "(world)", "\xfe", "\0"s, "[", "_"};
    std::vector<std::string> pool;
    for (const std::string& stem : stems)
        for (const std::string& tail : tails)
            pool.push_back(stem + tail);
    // The pool holds 19 times 10, that is 190 strings. Drawing 9000 keys from it repeats each
    // about 47 times on average, which makes long runs of ties.
    for (const std::size_t count : {pool.size(), std::size_t{9000}}) {
        SCOPED_TRACE(count);
        std::vector<std::string> keys;
        // A fixed start gives the same keys in every run, so a failure can be repeated. The
        // unsigned arithmetic wraps by definition.
        std::uint32_t mix = 12345;
        for (std::size_t i = 0; i < count; ++i) {
            mix = mix * 1103515245u + 12345u;
            // The shift drops the lowest bits, which repeat after very few steps in a generator of
            // this kind.
            keys.push_back(pool[(mix >> 8) % pool.size()]);
        }
        // keys is complete before the first add and stays unchanged until take, which asks for the
        // keys again by their index.
        SortedOrder sorted;
        sorted.reserve(keys.size());
        for (const std::string& key : keys)
            sorted.add(key);
        std::vector<std::uint32_t> expected(keys.size());
        for (std::uint32_t i = 0; i < keys.size(); ++i)
            expected[i] = i;
        std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int c = compareText(keys[a], keys[b]);
            // On equal keys the higher index comes first, so equal keys at 3 and 8 give 8, 3. As
            // no two indices then compare equal, std::sort has just one possible result although
            // it is not stable.
            return c != 0 ? c < 0 : a > b;
        });
        // take returns the indices in sorted order, not the keys. The written return type matters:
        // without it the lambda would return a copy of the string, and a view of that copy would
        // outlive it.
        EXPECT_EQ(sorted.take([&](std::size_t i) -> std::string_view { return keys[i]; }),
                  expected);
    }
}
