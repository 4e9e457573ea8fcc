// The romlists file: the reader's handling of odd files, and the writer
// with a round trip through the file.
#include <gtest/gtest.h>

#include <random>

#include "catalogue/category_views.h"
#include "catalogue/romlists_file.h"
#include "catalogue/row_operations.h"
#include "catalogue_fixture.h"
#include "common/alloc_faults.h"
#include "host/compare_text.h"
#include "host/write_faults.h"

namespace {

// Long enough to show a reader or writer that cuts names at a fixed length, such as 256 bytes.
const std::string longName(300, 'x');

// The sets are given out of order; by description they stand as a, b, c and the long name, which
// is the order the expected texts use.
std::unique_ptr<CatalogueRecord> fourSets() {
    return contextWith({{"c", "Gamma"}, {"a", "Alpha"}, {longName, "Long"}, {"b", "Beta"}});
}

// Puts LONG for the long name to keep the expected texts readable. The loop ends because the
// replacement does not contain the text searched for.
std::string shortSummary(const CatalogueRecord& context) {
    std::string text = summary(context);
    for (std::size_t at; (at = text.find(longName)) != std::string::npos;)
        text.replace(at, longName.size(), "LONG");
    return text;
}

// In the expected text each list has its letters, A for the available one, and lists without rows
// are left out. The brackets hold a row's three marks, with a dot for none: P in the first place,
// W or B in the second.
struct ReaderCase {
    const char* what;
    std::string bytes;
    const char* expected;
};

// What four sets look like when the file changes nothing. It has to stand before readerCases,
// which keeps pointers into it: objects of one file are initialized in the order they are defined.
const std::string untouched = "A: a[...] b[...] c[...] LONG[...]";

// Names before any header belong to the first section, HiddenRoms:. Only Hidden: takes the row out
// of the available list, so a name that follows it in a later section is no longer found. In
// "hidden while preferred" the HR row shows P although the mark was set after it was copied, so a
// mark reaches all rows of its game.
const ReaderCase readerCases[] = {
    {"preferred and hidden", "Preferred:\nb\nHidden:\nc\n",
     "A: a[...] b[P..] LONG[...] | P: b[P..] | H: c[...]"},
    {"carriage returns before the line feeds", "Preferred:\r\nb\r\nHidden:\r\nc\r\n",
     untouched.c_str()},
    {"a name with a trailing blank", "Preferred:\nb \n", untouched.c_str()},
    {"a header with a trailing blank is a name", "Working:\na\nPreferred: \nb\n",
     "A: a[.W.] b[.W.] c[...] LONG[...] | W: a[.W.] b[.W.]"},
    {"a header after Hidden:", "Hidden:\nc\nPreferred:\nc\nb\n",
     "A: a[...] b[P..] LONG[...] | P: b[P..] | H: c[...]"},
    {"names before the first header", "a\nb\nPreferred:\nc\n",
     "A: a[...] b[...] c[P..] LONG[...] | HR: a[...] b[...] | P: c[P..]"},
    {"headers and names in another case", "PREFERRED:\nB\n",
     "A: a[...] b[P..] c[...] LONG[...] | P: b[P..]"},
    {"a name twice in one section", "Preferred:\nb\nb\n",
     "A: a[...] b[P..] c[...] LONG[...] | P: b[P..] b[P..]"},
    {"working and non-working: the later mark shows", "Working:\na\nNonWorking:\na\n",
     "A: a[.B.] b[...] c[...] LONG[...] | W: a[.B.] | N: a[.B.]"},
    {"a last line without its line feed", "Preferred:\nb",
     "A: a[...] b[P..] c[...] LONG[...] | P: b[P..]"},
    {"unknown names and empty lines", "Preferred:\nzzz\n\n\nWorking:\n", untouched.c_str()},
    {"a 300-byte name", "Working:\n" + longName + "\n",
     "A: a[...] b[...] c[...] LONG[.W.] | W: LONG[.W.]"},
    {"hidden while preferred", "HiddenRoms:\nc\nHiddenPreferred:\nc\nHidden:\nc\n",
     "A: a[...] b[...] LONG[...] | HR: c[P..] | HP: c[P..] | H: c[P..]"},
    {"empty file", "", untouched.c_str()},
    {"the selected first row hidden", "Hidden:\na\n", "A: b[...] c[...] LONG[...] | H: a[...]"},
};

// googletest finds this function by the type's namespace and uses it to print a failing case by
// its label instead of its raw members.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.what;
}

class RomListsReader : public testing::TestWithParam<ReaderCase> {};

} // namespace

TEST_P(RomListsReader, FillsTheLists) {
    const ReaderCase& c = GetParam();
    auto context = fourSets();
    // Both pointers are taken before parsing. The row can go away during the parse, while its
    // entry belongs to romSets and can still be used to ask whether the row is there.
    RomListNode* firstAvailable = context->categories.selections[ViewAvailable];
    const GameEntry* firstGame = firstAvailable->entry;
    parseRomLists(context->categories, context->romSets, c.bytes);
    EXPECT_EQ(shortSummary(*context), c.expected) << c.what;

    // The first rows become the remembered selections; the available one
    // is left alone unless its row went, and then points at nothing.
    EXPECT_EQ(context->categories.selections[ViewPreferred],
              context->categories[ListPreferred].first());
    EXPECT_EQ(context->categories.selections[ViewWorking],
              context->categories[ListWorking].first());
    EXPECT_EQ(context->categories.selections[ViewNonWorking],
              context->categories[ListNonWorking].first());
    EXPECT_EQ(context->categories.selections[ViewHidden], context->categories[ListHidden].first());
    // The search goes by the entry, so the old row is not read after it may have been removed.
    // Only the case that hides a, the first row, makes this false.
    const bool kept = findRowOfEntry(context->categories[ListAvailable], firstGame) != nullptr;
    EXPECT_EQ(context->categories.selections[ViewAvailable], kept ? firstAvailable : nullptr);
    EXPECT_EQ(context->categories.selected, kept ? firstAvailable : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, RomListsReader, testing::ValuesIn(readerCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) {
                             // Test names may hold only letters, digits and underscores, and the
                             // labels have blanks and colons, so the index is used.
                             return "case" + std::to_string(info.index);
                         });

namespace {

RowList& listOfSection(CatalogueRecord& c, int section) {
    // The file's sections 0 to 7 are the lists 1 to 8, since the available list is no section:
    // Preferred: is section 1 and list 2.
    return c.categories[static_cast<CategoryList>(section + 1)];
}

// The reader as one findRowByName, setMark, copyRow, insertSorted and
// removeRow per line, the yardstick of the real reader's bookkeeping.
void readLineByLine(CatalogueRecord& c, std::string_view bytes) {
    // Section 0 holds until a header is met, which puts leading names into HiddenRoms:.
    int section = 0;
    while (!bytes.empty()) {
        // Without a line feed, end is npos: substr takes all that is left and the whole rest is
        // removed, so an unfinished last line is still read and the loop ends.
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        int header = -1;
        for (int i = 0; i < 8; ++i)
            if (equalText(line, romListHeaders[i]))
                header = i;
        if (header >= 0) {
            section = header;
            continue;
        }
        // Only the available list is searched, so a set hidden by an earlier line is not found
        // again and later lines naming it are skipped.
        RomListNode* row = findRowByName(c.romSets, c.categories[ListAvailable], line);
        if (!row)
            continue;
        // The marks are set before the row is copied below, so that the new row carries them. A
        // header can set one mark at most, and both the plain and the hidden section of a kind set
        // the same.
        if (section == 1 || section == 2)
            setMark(c.categories, *row, Mark::Preferred, true);
        if (section == 3 || section == 4)
            setMark(c.categories, *row, Mark::Working, true);
        if (section == 5 || section == 6)
            setMark(c.categories, *row, Mark::NonWorking, true);
        // The copy is made first, because the next step takes the original out of the available
        // list.
        insertSorted(listOfSection(c, section), copyRow(*row));
        if (section == 7)
            removeRow(c.categories[ListAvailable], row);
    }
}

// Every list with the romSets position of each row's entry and its marks,
// which tells apart sets of equal name.
std::string detailed(const CatalogueRecord& c) {
    std::string text;
    for (const RowList& list : c.categories.lists) {
        for (const auto& row : list.rows) {
            // Entries are found by address, as names can repeat. The entry must belong to romSets,
            // or the loop would run past its end.
            std::size_t at = 0;
            while (&c.romSets.entries[at] != row->entry)
                ++at;
            text += std::to_string(at);
            // Each mark becomes one digit, which keeps any difference visible without needing a
            // letter for it.
            for (CellImage image : row->marks)
                text += static_cast<char>('0' + int(image));
            text += ' ';
        }
        text += "| ";
    }
    return text;
}

} // namespace

// Compares the reader with the plain one above on 300 made-up files. Both start from equal
// records, so any difference in rows, order, marks or choice among sets of equal name comes from
// the reading.
TEST(RomListsReader, MatchesReadingLineByLine) {
    // Two sets named pac (a directory and an archive) and one PAC, equal
    // descriptions, an empty one.
    const std::vector<Set> sets = {{"pac", "Pac"}, {"a", "Same"},        {"PAC", "Pac"},
                                   {"b", "Same"},  {"pac", "Pac (dir)"}, {"z", ""},
                                   {"q", "Q"},     {"c", "same"}};
    // All headers are here, and beside them near misses: hidden: is still a header, but "Hidden: "
    // with a blank and pac with a carriage return are names that no set has.
    const char* lines[] = {"HiddenRoms:",
                           "Preferred:",
                           "HiddenPreferred:",
                           "Working:",
                           "HiddenWorking:",
                           "NonWorking:",
                           "HiddenNonWorking:",
                           "Hidden:",
                           "hidden:",
                           "Hidden: ",
                           "pac",
                           "PAC",
                           "a",
                           "b",
                           "z",
                           "q",
                           "c",
                           "",
                           "pac\r",
                           "nothere"};
    // A fixed seed, and the remainder instead of a library distribution, give the same files on
    // every platform, so a failure can be repeated.
    std::mt19937 random(7);
    for (int file = 0; file < 300; ++file) {
        std::string bytes;
        // Between 0 and 29 lines, so the empty file comes up too.
        const int count = static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            bytes += lines[random() % std::size(lines)];
            bytes += '\n';
        }
        auto expected = contextWith(sets);
        auto got = contextWith(sets);
        if (file % 2) {
            // A second row of one set in availableList, which nothing in
            // the program makes, still reads the same.
            for (CatalogueRecord* c : {expected.get(), got.get()})
                insertSorted(
                    c->categories[ListAvailable],
                    copyRow(*findRowByName(c->romSets, c->categories[ListAvailable], "b")));
        }
        readLineByLine(*expected, bytes);
        parseRomLists(got->categories, got->romSets, bytes);
        // The ASSERT stops at the first difference and shows the file that caused it.
        ASSERT_EQ(detailed(*got), detailed(*expected)) << bytes;
    }
}

class RomListsFile : public CatalogueTest {};

// A missing file is no error for the reader. The writer puts out all eight headers even when no
// list has a row.
TEST_F(RomListsFile, NoFileLeavesEveryCategoryEmptyAndWritesTheEightHeaders) {
    auto context = fourSets();
    readRomLists(context->categories, context->romSets);
    EXPECT_EQ(shortSummary(*context), untouched);
    writeRomLists(context->categories);
    EXPECT_EQ(readFile(mame / "romlists"),
              "HiddenRoms:\nPreferred:\nHiddenPreferred:\nWorking:\nHiddenWorking:\n"
              "NonWorking:\nHiddenNonWorking:\nHidden:\n");
}

// Each action works on the selected game, so the game is selected anew before each one. Hiding b
// comes last, after it has been preferred and marked working.
TEST_F(RomListsFile, RoundTripGivesTheSameLists) {
    auto context = fourSets();
    selectGame(*context, ViewAvailable, "b");
    preferGame(context->categories);
    selectGame(*context, ViewAvailable, "b");
    markGameWorking(context->categories);
    selectGame(*context, ViewAvailable, longName);
    markGameNonWorking(context->categories);
    selectGame(*context, ViewAvailable, "a");
    preferGame(context->categories);
    selectGame(*context, ViewAvailable, "b");
    hideGame(context->categories);
    const std::string before = summary(*context);
    writeRomLists(context->categories);
    const std::string written = readFile(mame / "romlists");
    // Hiding moved b from Preferred: to HiddenPreferred: and from Working: to HiddenWorking:, and
    // added it to HiddenRoms: and Hidden:. a was not hidden and stays in Preferred:.
    EXPECT_EQ(written, "HiddenRoms:\nb\nPreferred:\na\nHiddenPreferred:\nb\nWorking:\n"
                       "HiddenWorking:\nb\nNonWorking:\n" +
                           longName + "\nHiddenNonWorking:\nHidden:\nb\n");

    // A new record of the same sets knows nothing of the actions above, so whatever it shows after
    // the read came from the file.
    auto again = fourSets();
    readRomLists(again->categories, again->romSets);
    EXPECT_EQ(summary(*again), before);
    writeRomLists(again->categories);
    EXPECT_EQ(readFile(mame / "romlists"), written);
}

// The reader skips names without a set, and the writer works from the lists alone, so gone and
// alsogone vanish from the file while b stays.
TEST_F(RomListsFile, NamesOfSetsNoLongerOnDiskAreDroppedOnTheNextWrite) {
    writeFile(mame / "romlists", "Preferred:\ngone\nb\nHidden:\nalsogone\n");
    auto context = fourSets();
    readRomLists(context->categories, context->romSets);
    writeRomLists(context->categories);
    EXPECT_EQ(readFile(mame / "romlists"),
              "HiddenRoms:\nPreferred:\nb\nHiddenPreferred:\nWorking:\nHiddenWorking:\n"
              "NonWorking:\nHiddenNonWorking:\nHidden:\n");
}

TEST_F(RomListsFile, ANameTheFileCannotHoldIsLeftOutNotMisread) {
    // Set names come from the ROM directory, where a line feed or a name
    // like "Hidden:" is possible. Written as they are, they would read back
    // as other names or as a header that moves the names after them.
    const char* names[] = {"Hidden:", "WORKING:", "odd\nHidden:", "b\n"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // With these sets a wrongly written name would have something to hit: "odd\nHidden:" would
        // read as a name and then a header that hides the b after it, and "b\n" would leave an
        // empty line where a set with an empty name exists.
        const std::vector<Set> sets = {{name, "Alpha"}, {"b", "Beta"}, {"", "Empty"}};
        auto context = contextWith(sets);
        // b is preferred beside the odd name, to show that only the odd one is left out and the
        // rest of the section is still written.
        for (const char* preferred : {name, "b"}) {
            selectGame(*context, ViewAvailable, preferred);
            preferGame(context->categories);
        }
        writeRomLists(context->categories);
        EXPECT_EQ(readFile(mame / "romlists"),
                  "HiddenRoms:\nPreferred:\nb\nHiddenPreferred:\nWorking:\nHiddenWorking:\n"
                  "NonWorking:\nHiddenNonWorking:\nHidden:\n");

        auto again = contextWith(sets);
        readRomLists(again->categories, again->romSets);
        EXPECT_EQ(namesOf(again->categories[ListPreferred]), "b");
        // The labels of the hidden lists all begin with H and empty lists are not shown, so this
        // one search covers every hidden list.
        EXPECT_EQ(summary(*again).find(" | H"), std::string::npos) << summary(*again);
    }
}

TEST_F(RomListsFile, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old = "HiddenRoms:\nPreferred:\nb\nHiddenPreferred:\nWorking:\n"
                            "HiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n";
    writeFile(mame / "romlists", old);
    auto context = fourSets();
    readRomLists(context->categories, context->romSets);
    // A change is needed before the write, or the old and the new file would be the same and the
    // check would prove nothing.
    selectGame(*context, ViewAvailable, "a");
    hideGame(context->categories);

    setWriteFaultForTesting(20);
    writeRomLists(context->categories);
    // The fault is cleared at once, so the second write below can succeed.
    clearWriteFaultForTesting();
    EXPECT_EQ(readFile(mame / "romlists"), old);
    EXPECT_TRUE(messages.empty());
    // romlists must be the only entry left, so a failed write may not leave a half-written file
    // beside it.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(mame))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"romlists"});

    // The failed write did not touch the lists: the same record, written again, now has a under
    // Hidden:.
    writeRomLists(context->categories);
    EXPECT_NE(readFile(mame / "romlists").find("Hidden:\na\n"), std::string::npos);
}

namespace {

// Out of memory at any allocation of a read: the reader shows nothing (it
// is silent), keeps every list in order and free of strays, sets no
// selection unless the read went through, and a read that went through
// gives the whole file.
TEST_F(RomListsFile, RunningOutOfMemoryAnywhereInAReadLeavesOrderedLists) {
    writeFile(mame / "romlists",
              "Preferred:\nb\na\nWorking:\nb\nNonWorking:\n" + longName + "\nHidden:\nc\na\n");
    // This read runs without a fault and gives the text that a complete read has to match.
    auto reference = fourSets();
    readRomLists(reference->categories, reference->romSets);
    const std::string whole = shortSummary(*reference);
    bool failedOnce = false;
    // Lets the read fail at a later allocation each time round. There is no upper bound: once the
    // read needs no more allocations than are allowed, no fault occurs and the loop breaks.
    for (std::size_t at = 0;; ++at) {
        SCOPED_TRACE(at);
        auto context = fourSets();
        // Set after the record is built and cleared right after the read, so that neither the
        // setup nor the checks, which allocate too, meet the fault.
        failAllocationAfter(at);
        readRomLists(context->categories, context->romSets);
        const bool failed = clearAllocationFault();
        EXPECT_TRUE(messages.empty());
        for (const RowList& list : context->categories.lists) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const GameEntry* entry = list.rows[i]->entry;
                // Guards the index on the next line, which checks that the entry's position leads
                // back to the very same entry.
                ASSERT_LT(entry->position, context->romSets.entries.size());
                EXPECT_EQ(&context->romSets.entries[entry->position], entry);
                if (i > 0) {
                    EXPECT_LE(compareText(list.rows[i - 1]->sortKey, list.rows[i]->sortKey), 0);
                }
            }
        }
        if (!failed) {
            EXPECT_EQ(shortSummary(*context), whole);
            break;
        }
        failedOnce = true;
        // The loop starts at ViewPreferred because the available view already has a selection
        // before the read.
        for (int view = ViewPreferred; view < ViewCount; ++view)
            EXPECT_EQ(context->categories.selections[view], nullptr);
    }
    // Shows that at least one read was really cut short; a fault that never struck would end the
    // loop in its first round.
    EXPECT_TRUE(failedOnce);
}

} // namespace
