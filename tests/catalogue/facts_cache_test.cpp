// The facts cache: read back as written for the same program file, and
// nothing (so that it is made again) for another program file, or for a
// file cut, damaged or of another kind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/facts_cache.h"
#include "catalogue/listxml_reader.h"
#include "catalogue_fixture.h"
#include "common/listxml_fixture.h"

namespace {

// Stores a facts table under the identity of a program file and checks that it comes back for that
// identity alone. The table is parsed from the listing fixture, then passed through encode and
// decode in memory, or through save and load on disk. A mismatch or damage gives an empty result
// rather than a partial table, and saving again over a damaged file makes it readable once more.
// The last test works out the cache's path from a stand-alone environment function, so the real
// environment plays no part.
FactsTable fixtureTable() {
    ListXmlReader reader;
    EXPECT_TRUE(reader.feed(listXmlFixture));
    EXPECT_TRUE(reader.finish());
    return reader.take();
}

// The counts are compared before the bytes, since memcmp would otherwise read past the shorter
// array. Comparing bytes covers every field of the records, and any padding between them.
bool sameTable(const FactsTable& a, const FactsTable& b) {
    return a.texts == b.texts && a.machines.size() == b.machines.size() &&
           std::memcmp(a.machines.data(), b.machines.data(),
                       a.machines.size() * sizeof(MachineFacts)) == 0;
}

const FileIdentity program{"/usr/games/mame", 1234, 356894752, 1672000000, 5, 1672000001, 6};

TEST(FactsCache, ReadsBackOnlyForTheSameProgramFile) {
    const FactsTable table = fixtureTable();
    const std::string bytes = encodeFactsCache(program, table);
    const std::optional<FactsTable> back = decodeFactsCache(bytes, program);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameTable(*back, table));

    // Each copy differs from the stored identity in one field, so a decoder that left out any of
    // these six would accept one of them.
    std::vector<FileIdentity> others(6, program);
    others[0].path = "/usr/local/bin/mame";
    others[1].inode += 1;
    others[2].size -= 1;
    others[3].mtimeSeconds += 1;
    others[4].mtimeNanoseconds += 1;
    others[5].ctimeSeconds += 1;
    for (const FileIdentity& other : others)
        EXPECT_FALSE(decodeFactsCache(bytes, other)) << other.path << " " << other.inode;
}

TEST(FactsCache, ACutDamagedOrForeignFileIsNoCache) {
    const std::string bytes = encodeFactsCache(program, fixtureTable());
    // The last case puts another header of the same 16 bytes before an otherwise unchanged body,
    // so only the number in the header can give it away.
    std::vector<std::string> bad = {"",
                                    "joylark facts 2\n",
                                    bytes.substr(0, bytes.size() - 1),
                                    bytes.substr(0, bytes.size() / 2),
                                    bytes + "x",
                                    "joylark facts 1\n" + bytes.substr(16)};
    for (std::size_t at : {std::size_t{20}, bytes.size() / 3, bytes.size() - 3}) {
        // Flipping one bit keeps the length as it was, so a check of the size alone would not
        // notice the damage.
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        bad.push_back(flipped);
    }
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(decodeFactsCache(bad[i], program)) << "case " << i;
}

// What the file identity tells apart: the same file unchanged, rewritten,
// and replaced by a new file of the same bytes.
class FactsCacheFile : public CatalogueTest {};

TEST_F(FactsCacheFile, IsKeyedByTheProgramFileAndMadeAgainOverADamagedOne) {
    const std::filesystem::path mame = root / "mame-program";
    writeFile(mame, "#!/bin/sh\n");
    const std::optional<FileIdentity> first = identifyFile(mame.string());
    ASSERT_TRUE(first);
    EXPECT_EQ(identifyFile(mame.string()), first);
    // The file grows from 10 to 17 bytes, so its identity differs even if both writes fall within
    // one tick of the file clock.
    writeFile(mame, "#!/bin/sh\nexit 0\n");
    const std::optional<FileIdentity> rewritten = identifyFile(mame.string());
    ASSERT_TRUE(rewritten);
    EXPECT_NE(rewritten, first);
    std::filesystem::copy_file(mame, root / "new");
    // The path, bytes and size are the same after the rename. The copy existed beside the old
    // file, so it has an inode of its own.
    std::filesystem::rename(root / "new", mame);
    EXPECT_NE(identifyFile(mame.string()), rewritten);
    EXPECT_FALSE(identifyFile((root / "none").string()));

    const std::string path = (root / "cache" / "joylark" / "facts").string();
    const FactsTable table = fixtureTable();
    // Neither the file nor its directories exist yet: loading gives nothing, and the save below
    // has to make the directories.
    EXPECT_FALSE(loadFactsCache(path, *first));
    ASSERT_EQ(saveFactsCache(path, *first, table), WriteResult::Ok);
    std::optional<FactsTable> back = loadFactsCache(path, *first);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameTable(*back, table));
    EXPECT_FALSE(loadFactsCache(path, *rewritten));

    // The cut file keeps the right identity at most in part, and must not stop the next save from
    // replacing it.
    writeFile(path, readFile(path).substr(0, 100));
    EXPECT_FALSE(loadFactsCache(path, *first));
    ASSERT_EQ(saveFactsCache(path, *first, table), WriteResult::Ok);
    back = loadFactsCache(path, *first);
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameTable(*back, table));

    // A directory that cannot be made: the write fails, nothing is left.
    writeFile(root / "file", "x");
    EXPECT_NE(saveFactsCache((root / "file" / "facts").string(), *first, table), WriteResult::Ok);
}

TEST(FactsCache, LivesInTheUsersCacheDirectory) {
    // Builds a lookup function that knows just the two variables and gives null for other names,
    // as getenv does for an unset one.
    auto environment = [](const char* home, const char* cache) {
        return [=](const char* name) -> const char* {
            return std::strcmp(name, "HOME") == 0             ? home
                   : std::strcmp(name, "XDG_CACHE_HOME") == 0 ? cache
                                                              : nullptr;
        };
    };
    EXPECT_EQ(factsCachePath(environment("/home/a", "/var/cache/a")), "/var/cache/a/joylark/facts");
    EXPECT_EQ(factsCachePath(environment("/home/a", nullptr)), "/home/a/.cache/joylark/facts");
    // A relative cache directory is passed over, with the same result as when the variable is not
    // set.
    EXPECT_EQ(factsCachePath(environment("/home/a", "relative")), "/home/a/.cache/joylark/facts");
}

} // namespace
