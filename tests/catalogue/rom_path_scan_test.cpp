// The installed MAME's ROM sets across its rompath, and the screenshot of
// a set among MAME's snapshots.
#include <gtest/gtest.h>

#include "catalogue/rom_path_scan.h"
#include "catalogue_fixture.h"

namespace {

namespace fs = std::filesystem;

// A directory keeps its whole name, so a directory dkong.7z is the set dkong.7z. A file counts
// only when the part after its first dot is the archive's extension: a.b.7z and sf2.7z.part give
// no set. The extension matches in any letter case while the name keeps its own, so SF2.7Z gives
// SF2.
TEST(MameRomSetName, DirectoriesZipAnd7z) {
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"pacman", true, "pacman"},     {"galaga.zip", false, "galaga"},
        {"sf2.7z", false, "sf2"},       {"SF2.7Z", false, "SF2"},
        {"a.b.7z", false, nullptr},     {"sf2.7z.part", false, nullptr},
        {"readme.txt", false, nullptr}, {"sf2", false, nullptr},
        {"dkong.7z", true, "dkong.7z"},
    };
    for (const auto& [entry, isDirectory, expected] : cases) {
        const auto got = mameRomSetName(entry, isDirectory);
        // A null expectation stands for no set. Otherwise value_or turns a missing name into
        // "(none)", so a failure prints a readable mismatch and an empty optional is not
        // dereferenced.
        if (expected == nullptr)
            EXPECT_FALSE(got.has_value()) << entry;
        else
            EXPECT_EQ(got.value_or("(none)"), expected) << entry;
    }
}

class RomPathScan : public CatalogueTest {};

TEST_F(RomPathScan, EveryDirectoryInOrderOneRowPerSet) {
    const fs::path first = root / "home/mame/roms";
    const fs::path second = root / "share/roms";
    const fs::path ini = root / "home/.mame";
    fs::create_directories(first / "pong");
    // pong stands in both folders, and in the first both as a directory and as pong.zip, yet it
    // must come out as one entry of the first folder.
    fs::create_directories(second / "pong");
    fs::create_directories(ini);
    fs::create_directories(root / "etc");
    for (const char* file : {"galaga.zip", "sf2.7z", "readme.txt", "pong.zip"})
        writeFile(first / file, "");
    for (const char* file : {"galaga.7z", "dkong.zip", "mslug.7z"})
        writeFile(second / file, "");
    fs::create_symlink("nowhere.zip", second / "gone.zip"); // a link to nothing is no set
    // The two settings files lie in the first and the last inipath folder with a missing one
    // between, so the search has to go on past it. galaga.ini.bak must not count for galaga.
    writeFile(ini / "dkong.ini", "");
    writeFile(root / "etc" / "sf2.ini", "");
    writeFile(ini / "galaga.ini.bak", "");

    GameList catalogue;
    // sf2 and mslug are left out of the catalogue on purpose: their rows fall back to the set name
    // as sort key.
    appendGameEntry(catalogue, "pong", "Pong (Rev E) [TTL]");
    appendGameEntry(catalogue, "galaga", "Galaga (Namco rev. B)");
    appendGameEntry(catalogue, "dkong", "Donkey Kong (US set 1)");
    GameList romSets;
    RowList available;
    // The missing folder stands in the middle, so dkong and mslug are found only if the scan goes
    // on after it, and without a message.
    const std::vector<std::string> rompath = {first.string(), (root / "missing").string(),
                                              second.string()};
    const std::vector<std::string> inipath = {ini.string(), (root / "none").string(),
                                              (root / "etc").string()};
    EXPECT_TRUE(scanRomPath(romSets, catalogue, available, rompath, inipath));
    EXPECT_TRUE(messages.empty());

    // One entry per set, found where MAME finds it first.
    std::map<std::string, std::string> where;
    // emplace returns false for a name already in the map, so a set entered twice fails here; a
    // plain assignment would hide it.
    for (const GameEntry& e : romSets.entries)
        EXPECT_TRUE(where.emplace(e.name, e.romDirectory).second) << e.name;
    EXPECT_EQ(where, (std::map<std::string, std::string>{{"pong", first.string()},
                                                         {"galaga", first.string()},
                                                         {"sf2", first.string()},
                                                         {"dkong", second.string()},
                                                         {"mslug", second.string()}}));

    std::string rows;
    // Key, settings mark and order go into one string. Letter case does not count in the order:
    // mslug stands between Galaga and Pong, where a byte comparison would put it after Pong.
    for (const auto& row : available.rows)
        rows +=
            std::string(row->sortKey) + (row->marks[2] == CellImage::PrefsSmall ? "[S]" : "") + ";";
    EXPECT_EQ(rows, "Donkey Kong (US set 1)[S];Galaga (Namco rev. B);mslug;Pong (Rev E) [TTL];"
                    "sf2[S];");
}

// Even when no folder of the rompath exists, the scan returns true and stays silent.
TEST_F(RomPathScan, NoDirectoryThereGivesNoRows) {
    GameList catalogue;
    GameList romSets;
    RowList available;
    EXPECT_TRUE(scanRomPath(romSets, catalogue, available,
                            {(root / "a").string(), (root / "b").string()}, {}));
    EXPECT_TRUE(available.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(RomPathScan, SnapshotAsSnapnameNamesIt) {
    const fs::path snap = root / "snap";
    const fs::path other = root / "snap2";
    fs::create_directories(snap / "pong");
    fs::create_directories(snap / "dkong");
    fs::create_directories(other / "galaga");
    // For %g/%i the answer is pong/0010.png. 9.png comes last as text but 9 is less than 10,
    // 0011.txt has a higher number but is no png, and abc.png has no number.
    for (const char* file : {"pong/0000.png", "pong/0002.png", "pong/0010.png", "pong/9.png",
                             "pong/0011.txt", "pong/abc.png", "pong.png", "dkong/cover.png"})
        writeFile(snap / file, "");
    fs::create_directories(snap / "pong/0099.png"); // a directory, not a picture
    writeFile(other / "galaga/0001.png", "");
    writeFile(other / "galaga.png", "");
    const std::vector<std::string> dirs = {snap.string(), other.string()};

    // The folders are tried in order, so galaga is found in the second. Where nothing fits, or the
    // snapname is one of the last three here, the result is MAME: with the set's own name and
    // .png.
    const std::tuple<const char*, const char*, std::string> cases[] = {
        {"%g/%i", "pong", (snap / "pong/0010.png").string()},
        {"%g/%i", "galaga", (other / "galaga/0001.png").string()},
        {"%g/%i", "dkong", "MAME:dkong.png"}, // a directory without numbered pictures
        {"%g/%i", "sf2", "MAME:sf2.png"},
        {"%g", "pong", (snap / "pong.png").string()},
        {"%g", "galaga", (other / "galaga.png").string()},
        {"%g", "dkong", "MAME:dkong.png"},
        {"%i", "pong", "MAME:pong.png"},
        {"snap_%g", "pong", "MAME:pong.png"},
        {"", "pong", "MAME:pong.png"},
    };
    for (const auto& [snapname, set, expected] : cases)
        EXPECT_EQ(mameSnapshotPath(dirs, snapname, set), expected) << snapname << " " << set;
    EXPECT_EQ(mameSnapshotPath({}, "%g/%i", "pong"), "MAME:pong.png");

    // Beyond four digits the number still counts, not the text.
    writeFile(snap / "pong/10000.png", "");
    // As text 9.png would still beat 10000.png; as numbers 10000 beats both 9 and 10.
    EXPECT_EQ(mameSnapshotPath(dirs, "%g/%i", "pong"), (snap / "pong/10000.png").string());
}

} // namespace
