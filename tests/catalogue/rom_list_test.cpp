// Sorted row lists: insertion among equal keys, and finding a game's row
// by binary search and then by entry.
#include <gtest/gtest.h>

#include "catalogue/rom_list.h"
#include "catalogue_fixture.h"

TEST(RowList, NewRowGoesBeforeEqualKeysAndAfterSmallerOnes) {
    // Inserted in this order; "Beta" and "BETA" are equal under compareText.
    auto context = contextWith({{"b1", "Beta"},
                                {"a1", "Alpha"},
                                {"b2", "BETA"},
                                {"a2", "Alpha"},
                                {"c1", "Gamma"},
                                {"e", ""},
                                {"b3", "Beta"}});
    const RowList& list = context->availableList;
    EXPECT_EQ(namesOf(list), "e,a2,a1,b3,b2,b1,c1");

    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(positionOfRow(list, list.rows[i].get()), i);
        EXPECT_EQ(findRowOfEntry(list, list.rows[i]->entry), list.rows[i].get());
    }
    RomListNode stranger;
    stranger.sortKey = "Beta";
    EXPECT_EQ(positionOfRow(list, &stranger), list.size());
}

TEST(RowList, FindRowOfGameTakesTheFirstRowOfThatEntry) {
    auto context = contextWith({{"x", "Same"}, {"y", "Same"}, {"z", "Same"}});
    RowList& list = context->availableList;
    RomListNode* y = findRowOfEntry(list, &context->romSets.entries[1]);
    ASSERT_NE(y, nullptr);
    // A second row of y, as a hand-made category file can give.
    insertSorted(list, copyRow(*y));
    EXPECT_EQ(namesOf(list), "y,z,y,x");
    EXPECT_EQ(findRowOfGame(list, *y), list.rows[0].get());

    removeRow(list, list.rows[2].get());
    EXPECT_EQ(namesOf(list), "y,z,x");
    removeRow(list, list.rows[0].get());
    EXPECT_EQ(namesOf(list), "z,x");
    EXPECT_EQ(findRowOfEntry(list, &context->romSets.entries[1]), nullptr);
}
