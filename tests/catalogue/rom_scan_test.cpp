// The ROM scan: which directory entries are sets, the rows it makes and
// their order, and its messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include "catalogue/rom_scan.h"
#include "catalogue_fixture.h"
#include "host/assigns.h"
#include "host/compare_text.h"
#include "thread_starts.h"

TEST(RomSetName, FollowsTheFirstDotRule) {
    struct Case {
        const char* entry;
        bool isDirectory;
        const char* expected; // nullptr: no set
    };
    const Case cases[] = {
        {"pacman", true, "pacman"},      {"galaga.zip", false, "galaga"},
        {"readme.txt", false, nullptr},  {"pacman.zip.bak", false, nullptr},
        {"a.b.zip", false, nullptr},     {".zip", false, ""},
        {"PACMAN.ZIP", false, "PACMAN"}, {"x.Zip", false, "x"},
        {"pacman", false, nullptr},      {"dkong.zip", true, "dkong.zip"},
        {"zip", false, nullptr},         {"a.zipx", false, nullptr},
    };
    for (const Case& c : cases) {
        const auto got = romSetName(c.entry, c.isDirectory);
        // The ASSERT leaves the test before an empty optional could be dereferenced on the next
        // line.
        if (c.expected) {
            ASSERT_TRUE(got.has_value()) << c.entry;
            EXPECT_EQ(*got, c.expected) << c.entry;
        } else {
            EXPECT_FALSE(got.has_value()) << c.entry;
        }
    }
}

// A MAME directory's ROM directory, its own settings in MAME:rc.
RomScanSource romDirectory(const std::string& path) {
    // The last text is put after the set name to find its settings file: pacman has settings when
    // MAME:rc holds pacmanrc.
    return {{path}, false, {"MAME:rc"}, "rc"};
}

class RomScan : public CatalogueTest {};

// With this kind of source, entries of the same name are not merged: the directory pacman,
// pacman.zip and PACMAN.ZIP make three entries and three rows. Compare RomPathScan below, where a
// set has one row however many folders hold it.
TEST_F(RomScan, MakesOneEntryAndRowPerSet) {
    const auto roms = mame / "roms";
    std::filesystem::create_directories(roms / "pacman");
    std::filesystem::create_directories(mame / "rc");
    for (const char* file : {"galaga.zip", "readme.txt", "pacman.zip.bak", "a.b.zip", ".zip",
                             "PACMAN.ZIP", "pacman.zip", "unknown.zip"})
        writeFile(roms / file, "");
    // Of the files in rc only pacmanrc gives a mark. The file galaga lacks the suffix, and the set
    // PACMAN gets no mark from a file named in lower case.
    writeFile(mame / "rc" / "pacmanrc", "");
    writeFile(mame / "rc" / "galaga", "");
    // The file system tells letter case apart, though names match in any case.
    writeFile(mame / "rc" / "GALAGArc", "");
    // A link to nothing is no settings file: it cannot be opened.
    std::filesystem::create_symlink("missing", mame / "rc" / "galagarc");

    CatalogueRecord context;
    appendGameEntry(context.catalogue, "pacman", "Pac-Man");
    appendGameEntry(context.catalogue, "galaga", "Galaga");
    // The catalogue holds galaga twice; the expected rows show that the description of the first
    // entry is taken.
    appendGameEntry(context.catalogue, "galaga", "Galaga (second)");

    EXPECT_TRUE(scanRomFolders(context.romSets, context.catalogue,
                               context.categories[ListAvailable], romDirectory("MAME:roms")));
    EXPECT_TRUE(messages.empty());

    // The order in which a file system lists a directory is not fixed, so the names are sorted
    // before they are compared. This is byte order, which puts PACMAN before galaga.
    std::vector<std::string> names;
    for (const GameEntry& e : context.romSets.entries) {
        names.emplace_back(e.name());
        EXPECT_EQ(romDirectoryOf(context.romSets, e), "MAME:roms");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"", "PACMAN", "galaga", "pacman", "pacman", "unknown"}));

    // Description order; equal descriptions with the later-found first.
    const RowList& list = context.categories[ListAvailable];
    // An ASSERT, because the checks below rely on all six rows being there.
    ASSERT_EQ(list.size(), 6u);
    // PACMAN takes the description of pacman, since the catalogue is searched in any letter case.
    // The set unknown is not in the catalogue and shows its own name, and the set with the empty
    // name has an empty key, which sorts first.
    std::vector<std::string> keys;
    for (const auto& row : list.rows)
        keys.emplace_back(row->sortKey);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"", "Galaga", "Pac-Man", "Pac-Man", "Pac-Man", "unknown"}));
    // Tells how early an entry was found by its place in romSets. Entries are compared by address
    // because two of them are named pacman. The loop has no end check, so the entry must belong to
    // romSets.
    const auto foundAt = [&context](const GameEntry* entry) {
        std::size_t i = 0;
        while (&context.romSets.entries[i] != entry)
            ++i;
        return i;
    };
    // Only neighbours with equal keys are compared, here the three Pac-Man rows. Their order
    // depends on the directory listing, so it is checked against romSets and not against fixed
    // names.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (compareText(list.rows[i - 1]->sortKey, list.rows[i]->sortKey) != 0)
            continue;
        EXPECT_GT(foundAt(list.rows[i - 1]->entry), foundAt(list.rows[i]->entry))
            << "rows of equal key must stand later-found first";
    }
    for (const auto& row : list.rows) {
        // The comparison is exact, so of the three Pac-Man rows the two named pacman carry the
        // settings mark and PACMAN does not.
        const bool own = row->entry->name() == "pacman";
        EXPECT_EQ(row->marks[2], own ? CellImage::PrefsSmall : CellImage::None)
            << row->entry->name();
        EXPECT_EQ(row->marks[0], CellImage::None);
        EXPECT_EQ(row->marks[1], CellImage::None);
        EXPECT_EQ(row->sortKey, row->entry->description());
    }

    // The sets' texts stay when the catalogue they were named from goes.
    clearGameList(context.catalogue);
    // The new entry can take the place of the cleared texts, so a row that still pointed into the
    // catalogue would have a chance to show the wrong description.
    appendGameEntry(context.catalogue, "pacman", "Another Pac-Man");
    keys.clear();
    for (const auto& row : list.rows)
        keys.emplace_back(row->entry->description());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"", "Galaga", "Pac-Man", "Pac-Man", "Pac-Man", "unknown"}));
}

TEST_F(RomScan, MergesIntoAFilledListAsInsertingOneByOneWould) {
    // Many equal descriptions, over two directories scanned one after the other.
    CatalogueRecord context;
    // Same and same count as equal in the order, so ties also arise between texts that differ in
    // letter case.
    const char* descriptions[] = {"Same", "Other", "same", "Alpha", "Same", "Zulu", "Other"};
    for (int dir = 0; dir < 2; ++dir) {
        const auto roms = mame / ("roms" + std::to_string(dir));
        std::filesystem::create_directories(roms);
        for (int i = 0; i < 7; ++i) {
            // The first digit is the directory and the second the file, and the descriptions are
            // shifted by one in the second directory: s00 is Same, s10 is Other, and s16 comes
            // round to Same again, as (6 + 1) % 7 is 0.
            const std::string set = "s" + std::to_string(dir) + std::to_string(i);
            writeFile(roms / (set + ".zip"), "");
            appendGameEntry(context.catalogue, set, descriptions[(i + dir) % 7]);
        }
    }
    EXPECT_TRUE(scanRomFolders(context.romSets, context.catalogue,
                               context.categories[ListAvailable], romDirectory("MAME:roms0")));
    EXPECT_TRUE(scanRomFolders(context.romSets, context.catalogue,
                               context.categories[ListAvailable], romDirectory("MAME:roms1")));

    // The yardstick list is built by inserting a row for each entry in the order the entries were
    // found, so it also fixes the order of ties within and across the two directories.
    RowList expected;
    for (const GameEntry& e : context.romSets.entries) {
        auto row = std::make_unique<RomListNode>();
        row->entry = &e;
        row->sortKey = e.description();
        insertSorted(expected, std::move(row));
    }
    // The sizes must agree first, as the loop uses the same index in both lists. It compares
    // entries and not keys, because rows of equal description could change places unnoticed.
    ASSERT_EQ(context.categories[ListAvailable].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(context.categories[ListAvailable].rows[i]->entry, expected.rows[i]->entry) << i;
}

// A directory without sets is a success, unlike one that cannot be opened: true, no rows and no
// message.
TEST_F(RomScan, EmptyDirectoryGivesNoRowsAndTrue) {
    std::filesystem::create_directories(mame / "roms");
    CatalogueRecord context;
    EXPECT_TRUE(scanRomFolders(context.romSets, context.catalogue,
                               context.categories[ListAvailable], romDirectory("MAME:roms")));
    EXPECT_TRUE(context.categories[ListAvailable].empty());
    EXPECT_TRUE(messages.empty());
}

// The paths hold percent signs, which would be replaced, or read arguments that are not there, if
// a path were ever used as a format string. MAME:roms does not exist although roms%s does, and the
// two plain files get a message different from that for a missing directory.
TEST_F(RomScan, ReportsEachFailureWithThePathShownLiterally) {
    writeFile(mame / "roms%s", "");
    writeFile(mame / "file", "");
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"MAME:roms", "Error: Could not open directory MAME:roms"},
        {"MAME:%s%d%n", "Error: Could not open directory MAME:%s%d%n"},
        {"MAME:file", "Error: MAME:file is no directory"},
        {"MAME:roms%s", "Error: MAME:roms%s is no directory"},
        {"UNSET:roms", "Error: Could not open directory UNSET:roms"},
    };
    // Opened ahead or not: the open ahead tells nothing, the scan tells
    // the same.
    for (const bool early : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(early);
            // The fixture's messages gather across the loop, so they are emptied for each case;
            // the check below wants exactly one message.
            messages.clear();
            CatalogueRecord context;
            // When nothing was opened ahead, the default value is still passed to the scan, which
            // must then behave as if it had been given none.
            RomDirectoryAhead ahead;
            if (early)
                ahead = openRomDirectoryAhead(c.path);
            EXPECT_TRUE(messages.empty());
            // A failure shows in three ways that must agree: false is returned, one message is
            // given, and no row is added.
            EXPECT_FALSE(scanRomFolders(context.romSets, context.catalogue,
                                        context.categories[ListAvailable], romDirectory(c.path),
                                        &ahead))
                << c.path;
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_TRUE(context.categories[ListAvailable].empty());
        }
    }
}

// The same directory is scanned plainly, with its listing opened ahead, and with a listing of
// another path. All three must give the same rows in the same order.
TEST_F(RomScan, OpenedAheadGivesTheSameSetsAndRows) {
    const auto roms = mame / "roms";
    std::filesystem::create_directories(roms / "adir");
    for (const char* file : {"galaga.zip", "readme.txt", "pacman.zip", "b.ZIP", "unknown.zip"})
        writeFile(roms / file, "");
    writeFile(mame / "other", "");
    CatalogueRecord plain, early, elsewhere;
    for (CatalogueRecord* c : {&plain, &early, &elsewhere}) {
        // pacman and adir share a description, so their order depends on which was found first.
        // Comparing the rows therefore also checks that an early listing yields its entries in the
        // same order as a late one.
        appendGameEntry(c->catalogue, "pacman", "Pac-Man");
        appendGameEntry(c->catalogue, "galaga", "Galaga");
        appendGameEntry(c->catalogue, "adir", "Pac-Man");
    }
    // Copies name and key as text, since the rows of different records point at different entries
    // and could not be compared directly.
    const auto rowsOf = [](const CatalogueRecord& c) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& row : c.categories[ListAvailable].rows)
            rows.emplace_back(row->entry->name(), row->sortKey);
        return rows;
    };
    ASSERT_TRUE(scanRomFolders(plain.romSets, plain.catalogue, plain.categories[ListAvailable],
                               romDirectory("MAME:roms")));
    RomDirectoryAhead ahead = openRomDirectoryAhead("MAME:roms");
    // Without a listing here the next scan would open the directory itself, and its success would
    // say nothing about opening ahead.
    ASSERT_NE(ahead.listing, nullptr);
    ASSERT_TRUE(scanRomFolders(early.romSets, early.catalogue, early.categories[ListAvailable],
                               romDirectory("MAME:roms"), &ahead));
    EXPECT_EQ(ahead.listing, nullptr); // taken by the scan
    EXPECT_EQ(rowsOf(early), rowsOf(plain));
    // The five are adir, galaga, pacman, b and unknown; readme.txt is no set, and b.ZIP counts
    // because this kind of source takes the extension in any letter case.
    EXPECT_EQ(rowsOf(plain).size(), 5u);
    // A listing opened for another path is not taken for this one.
    RomDirectoryAhead other = openRomDirectoryAhead("MAME:");
    // The scan opens MAME:roms itself and leaves the other listing with its owner, which the
    // non-null check after it shows.
    ASSERT_TRUE(scanRomFolders(elsewhere.romSets, elsewhere.catalogue,
                               elsewhere.categories[ListAvailable], romDirectory("MAME:roms"),
                               &other));
    EXPECT_EQ(rowsOf(elsewhere), rowsOf(plain));
    EXPECT_NE(other.listing, nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(RomScan, ReportsADirectoryThatCannotBeListed) {
    // Permissions do not stop root from reading, so the scan would succeed and the expectation
    // would be wrong.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any directory";
    std::filesystem::create_directories(mame / "locked");
    std::filesystem::permissions(mame / "locked", std::filesystem::perms::none);
    CatalogueRecord context;
    // EXPECT and not ASSERT, so that the permissions are given back on the next line even when the
    // scan does something else.
    EXPECT_FALSE(scanRomFolders(context.romSets, context.catalogue,
                                context.categories[ListAvailable], romDirectory("MAME:locked")));
    std::filesystem::permissions(mame / "locked", std::filesystem::perms::owner_all);
    // A directory that is there but cannot be read is told apart from a missing one, whose message
    // says "Could not open".
    EXPECT_EQ(messages, std::vector<std::string>{"Error: Could not examine directory MAME:locked"});
}

namespace fs = std::filesystem;

// MAME 0.251 opens galaga.zip, galaga.7z and galaga/ for galaga, and
// none of GALAGA.zip, galaga.ZIP, galaga.7Z or Galaga/.
TEST(MameRomSetName, DirectoriesZipAnd7z) {
    // Unlike romSetName, the extension must be in lower case. GALAGA.zip is still a name here,
    // GALAGA, because only the later comparison with the catalogue tells that it is not galaga.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"pacman", true, "pacman"},     {"galaga.zip", false, "galaga"},
        {"sf2.7z", false, "sf2"},       {"SF2.7Z", false, nullptr},
        {"sf2.ZIP", false, nullptr},    {"GALAGA.zip", false, "GALAGA"},
        {"a.b.7z", false, nullptr},     {"sf2.7z.part", false, nullptr},
        {"readme.txt", false, nullptr}, {"sf2", false, nullptr},
        {"dkong.7z", true, "dkong.7z"},
    };
    for (const auto& [entry, isDirectory, expected] : cases) {
        const auto got = mameRomSetName(entry, isDirectory);
        if (expected == nullptr)
            EXPECT_FALSE(got.has_value()) << entry;
        else
            EXPECT_EQ(got.value_or("(none)"), expected) << entry;
    }
}

// MAME's rompath and inipath.
RomScanSource rompath(const std::vector<std::string>& folders,
                      const std::vector<std::string>& iniFolders) {
    // The settings file of a set is its name with .ini after it, looked for in each of the
    // iniFolders.
    return {folders, true, iniFolders, ".ini"};
}

class RomPathScan : public CatalogueTest {};

// Two existing folders with a missing one between them, and sets that stand in both, check which
// folder wins, which names are dropped, and that settings are found in any inipath folder.
TEST_F(RomPathScan, EveryDirectoryInOrderOneRowPerSet) {
    const fs::path first = root / "home/mame/roms";
    const fs::path second = root / "share/roms";
    const fs::path ini = root / "home/.mame";
    fs::create_directories(first / "pong");
    fs::create_directories(first / "Dkong");
    fs::create_directories(second / "pong");
    fs::create_directories(ini);
    fs::create_directories(root / "etc");
    // DKONG.zip and Dkong/ are not dkong's, and notaset is no system of
    // MAME's: none is a row, nor hides the dkong.zip found later.
    for (const char* file :
         {"galaga.zip", "sf2.7z", "readme.txt", "pong.zip", "DKONG.zip", "notaset.zip"})
        writeFile(first / file, "");
    // galaga.7z comes too late, as the first folder has galaga.zip. dkong.zip is the first entry
    // that fits dkong exactly, so dkong belongs to this folder.
    for (const char* file : {"galaga.7z", "dkong.zip", "mslug.7z"})
        writeFile(second / file, "");
    fs::create_symlink("nowhere.zip", second / "gone.zip"); // a link to nothing is no set
    writeFile(ini / "dkong.ini", "");
    writeFile(root / "etc" / "sf2.ini", "");
    writeFile(ini / "galaga.ini.bak", "");

    GameList catalogue;
    // All five expected sets have to be in the catalogue, since with this kind of source a name it
    // does not hold makes no row.
    appendGameEntry(catalogue, "pong", "Pong (Rev E) [TTL]");
    appendGameEntry(catalogue, "galaga", "Galaga (Namco rev. B)");
    appendGameEntry(catalogue, "dkong", "Donkey Kong (US set 1)");
    appendGameEntry(catalogue, "sf2", "Street Fighter II: The World Warrior (World 910522)");
    appendGameEntry(catalogue, "mslug", "Metal Slug - Super Vehicle-001");
    GameList romSets;
    RowList available;
    const std::vector<std::string> rompath_ = {first.string(), (root / "missing").string(),
                                               second.string()};
    const std::vector<std::string> inipath = {ini.string(), (root / "none").string(),
                                              (root / "etc").string()};
    EXPECT_TRUE(scanRomFolders(romSets, catalogue, available, rompath(rompath_, inipath)));
    EXPECT_TRUE(messages.empty());

    // One entry per set, found where MAME finds it first.
    std::map<std::string, std::string> where;
    // emplace gives false for a name it already holds, so a set entered twice is caught here and
    // not swallowed by the map.
    for (const GameEntry& e : romSets.entries)
        EXPECT_TRUE(where.emplace(e.name(), romDirectoryOf(romSets, e)).second) << e.name();
    EXPECT_EQ(where, (std::map<std::string, std::string>{{"pong", first.string()},
                                                         {"galaga", first.string()},
                                                         {"sf2", first.string()},
                                                         {"dkong", second.string()},
                                                         {"mslug", second.string()}}));

    std::string rows;
    for (const auto& row : available.rows)
        rows +=
            std::string(row->sortKey) + (row->marks[2] == CellImage::PrefsSmall ? "[S]" : "") + ";";
    EXPECT_EQ(rows, "Donkey Kong (US set 1)[S];Galaga (Namco rev. B);Metal Slug - Super "
                    "Vehicle-001;Pong (Rev E) [TTL];Street Fighter II: The World Warrior (World "
                    "910522)[S];");
}

// A missing folder is an error for romDirectory, but no failure and no message for a rompath, even
// if every folder is missing.
TEST_F(RomPathScan, NoDirectoryThereGivesNoRows) {
    GameList catalogue;
    GameList romSets;
    RowList available;
    EXPECT_TRUE(scanRomFolders(romSets, catalogue, available,
                               rompath({(root / "a").string(), (root / "b").string()}, {})));
    EXPECT_TRUE(available.empty());
    EXPECT_TRUE(messages.empty());
}

// Each folder is read once (by one thread) however often rompath names
// it, and however many folders it names, at most two are read at once.
TEST_F(RomPathScan, EachFolderOnceAndAtMostTwoAtOnce) {
    GameList catalogue;
    appendGameEntry(catalogue, "common", "common");
    std::vector<std::string> folders;
    std::string expected;
    // Starting at 100 keeps the set names at three digits, g100 to g139, so their text order is
    // also the folder order and the expected rows can be joined up in this loop.
    for (int i = 0; i < 40; ++i) {
        const fs::path folder = root / ("roms" + std::to_string(i));
        fs::create_directories(folder);
        const std::string set = "g" + std::to_string(100 + i);
        appendGameEntry(catalogue, set, set);
        writeFile(folder / (set + ".zip"), "");
        writeFile(folder / "common.zip", ""); // the first folder's, once
        folders.push_back(folder.string());
        // A missing folder follows each real one, which makes 80 names, and the three repeats
        // below make 83.
        folders.push_back((root / ("none" + std::to_string(i))).string());
        expected += set + " " + folder.filename().string() + ";";
    }
    // common sorts before g100. It lies in all 40 folders but gets one row, from roms0, the
    // earliest, however the threads happen to finish.
    expected = "common roms0;" + expected;
    // A folder named again, and again at once.
    folders.insert(folders.begin() + 1, folders[0]);
    folders.push_back(folders[4]);
    folders.push_back(folders[4]);

    GameList romSets;
    RowList available;
    // Counting starts right before the scan, so that threads started by the setup are left out.
    countThreadsFromNow();
    EXPECT_TRUE(scanRomFolders(romSets, catalogue, available, rompath(folders, {})));
    // 40 is the number of folders that exist among the 83 names: neither the repeats nor the
    // missing folders add a thread.
    EXPECT_EQ(threadsStarted(), 40);
    EXPECT_LE(mostThreadsAtOnce(), 2);
    EXPECT_TRUE(messages.empty());
    // Each row gives the set and the last part of its folder, so that one comparison checks order,
    // description lookup and origin.
    std::string rows;
    for (const auto& row : available.rows)
        rows += std::string(row->entry->name()) + " " +
                fs::path(std::string(romDirectoryOf(romSets, *row->entry))).filename().string() +
                ";";
    EXPECT_EQ(rows, expected);
}

// A thread that cannot be had is no failure: its folder is read on the
// scan's own thread, with the same rows.
TEST_F(RomPathScan, FoldersReadHereWhenNoThreadCanStart) {
    std::vector<std::string> folders;
    for (const char* name : {"a", "b", "c"}) {
        fs::create_directories(root / name);
        // Each folder has a set of its own and all have shared.zip, so the rows show both that
        // every folder was read and that the first still wins.
        writeFile(root / name / (std::string("set_") + name + ".7z"), "");
        writeFile(root / name / "shared.zip", "");
        folders.push_back((root / name).string());
    }
    fs::create_directories(root / "ini");
    writeFile(root / "ini/set_b.ini", "");
    // Each run starts from a new catalogue and empty lists, so the second cannot profit from what
    // the first left behind.
    const auto scan = [&] {
        GameList catalogue;
        appendGameEntry(catalogue, "shared", "Shared");
        for (const char* set : {"set_a", "set_b", "set_c"})
            appendGameEntry(catalogue, set, set);
        GameList romSets;
        RowList available;
        EXPECT_TRUE(scanRomFolders(romSets, catalogue, available,
                                   rompath(folders, {(root / "ini").string()})));
        std::string rows;
        for (const auto& row : available.rows)
            rows += std::string(row->sortKey) +
                    (row->marks[2] == CellImage::PrefsSmall ? "[S]" : "") + "@" +
                    std::string(romDirectoryOf(romSets, *row->entry)) + ";";
        return rows;
    };
    const std::string withThreads = scan();
    refuseThreads(true);
    const std::string without = scan();
    const int refused = threadsRefused();
    refuseThreads(false);
    // Equal rows prove something only if the scan really asked for a thread and did not get one.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(without, withThreads);
    // The rows are also compared with fixed text, as both runs could be wrong in the same way.
    // Shared comes last because letter case is ignored and e sorts before h.
    EXPECT_EQ(without, "set_a@" + folders[0] + ";set_b[S]@" + folders[1] + ";set_c@" + folders[2] +
                           ";Shared@" + folders[0] + ";");
    EXPECT_TRUE(messages.empty());
}
