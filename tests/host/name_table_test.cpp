// The name table: each name once as equalText tells them apart, numbered
// in the order they came, through the table's growth.
#include "host/name_table.h"

#include <gtest/gtest.h>

#include <string>

TEST(NameTable, HoldsEachNameOnceByItsNumberThroughGrowth) {
    NameTable table;
    EXPECT_EQ(table.find("pacman"), NameTable::none);
    // Enough names to grow the table several times, with names that share
    // their beginnings and one that is empty.
    constexpr std::uint32_t count = 5000;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto [number, added] = table.insert("set" + std::to_string(i));
        EXPECT_EQ(number, i);
        EXPECT_TRUE(added);
    }
    const auto [empty, emptyAdded] = table.insert("");
    EXPECT_EQ(empty, count);
    EXPECT_TRUE(emptyAdded);
    // Held names are found in any case, and not added again.
    const auto [again, againAdded] = table.insert("SET4321");
    EXPECT_EQ(again, 4321u);
    EXPECT_FALSE(againAdded);
    EXPECT_EQ(table.find("Set17"), 17u);
    EXPECT_EQ(table.find(""), count);
    EXPECT_EQ(table.size(), count + 1);
    for (const char* missing : {"set", "set5000", "set17 ", "se17"})
        EXPECT_FALSE(table.contains(missing)) << missing;
}
