// The reader of mame -listxml: the facts of each kind of machine, the same
// whatever the pieces the bytes come in, and bad listings that keep what
// was whole and say they were not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/listxml_reader.h"
#include "common/listxml_fixture.h"

namespace {

// One machine's facts in one line, to compare against a table.
std::string describe(const FactsTable& t, const MachineFacts& m) {
    // Bit i of controls stands for controlWords[i]; several words are joined by "+" in the order
    // of that array.
    std::string controls;
    for (std::size_t i = 0; i < std::size(controlWords); ++i)
        if ((m.controls & (1u << i)) != 0)
            controls += std::string(controls.empty() ? "" : "+") + controlWords[i];
    // The letters come in the order of this list, whatever the values of the flags: a BIOS that
    // runs and saves its state reads "BRS".
    std::string flags;
    for (auto [flag, letter] : {std::pair{FactBios, 'B'},
                                {FactDevice, 'D'},
                                {FactMechanical, 'M'},
                                {FactRunnable, 'R'},
                                {FactChd, 'C'},
                                {FactSaveState, 'S'}})
        if (m.has(flag))
            flags += letter;
    // The fields are name, year, manufacturer, source file, cloneOf, romOf, status/emulation,
    // screen@rotation, players and buttons, controls, flags. An absent text leaves its field
    // empty, so the bars stay in place. The texts are looked up in t, so m has to come from that
    // same table.
    return std::string(t.nameOf(m)) + "|" + std::string(t.text(m.year)) + "|" +
           std::string(t.text(m.manufacturer)) + "|" + std::string(t.text(m.sourceFile)) + "|" +
           std::string(t.text(m.cloneOf)) + "|" + std::string(t.text(m.romOf)) + "|" +
           std::string(statusWord(m.status)) + "/" + std::string(statusWord(m.emulation)) + "|" +
           std::to_string(static_cast<int>(m.screen)) + "@" + std::to_string(m.rotation) + "|" +
           std::to_string(m.players) + "p" + std::to_string(m.buttons) + "b|" + controls + "|" +
           flags;
}

std::vector<std::string> describeAll(const FactsTable& t) {
    std::vector<std::string> lines;
    for (const MachineFacts& m : t.machines)
        lines.push_back(describe(t, m));
    return lines;
}

// whole is true only if every feed and the finish succeeded; the table is filled in either case.
struct Read {
    bool whole;
    FactsTable table;
};

// piece must be above zero, or the loop would never advance. The last piece may be shorter, since
// substr stops at the end, and empty bytes go straight to finish without any feed. An empty wanted
// keeps every machine.
Read readInPieces(std::string_view bytes, std::size_t piece,
                  std::function<bool(std::string_view)> wanted = {}) {
    ListXmlReader reader(std::move(wanted));
    bool whole = true;
    // feed stands left of && so that it is called even after an earlier piece failed. The bad
    // listings thus also show that bytes fed after a fault add nothing.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        whole = reader.feed(bytes.substr(at, piece)) && whole;
    // finish is what can notice a listing that merely stops, such as an empty one, for which feed
    // was never called.
    whole = reader.finish() && whole;
    return {whole, reader.take()};
}

// In the order of the fixture's machines, which other tests rely on: they take lines by index (1
// is pacman, 7 kinst, 10 z80) or the first few as a prefix. A machine put in between shifts those
// numbers.
const std::vector<std::string> fixtureFacts = {
    "puckman|1980|Namco|pacman/pacman.cpp|||good/good|1@90|2p0b|joy|RS",
    "pacman|1980|Namco (Midway license)|pacman/pacman.cpp|puckman|puckman|good/good|1@90|2p0b|joy|"
    "RS",
    "pacmanf|1980|hack|pacman/pacman.cpp|puckman|puckman|imperfect/good|1@90|2p0b|joy|RS",
    "galaga|1981|Namco|namco/galaga.cpp|||good/good|1@90|2p1b|joy|RS",
    "neogeo|1990|SNK|neogeo/neogeo.cpp|||good/good|1@0|2p4b|joy|BRS",
    "mpatrol|1982|Irem|irem/m52.cpp|||good/good|1@0|2p2b|joy|RS",
    "marble|1984|Atari Games|atari/atarisy1.cpp||atarisy1|good/good|1@0|2p0b|trackball|R",
    "kinst|1994|Rare (Midway license)|rare/kinst.cpp|||good/good|1@0|2p6b|joy|RCS",
    "18w|1979|Midway|midway/mw18w.cpp|||preliminary/preliminary|0@0|1p1b|pedal|MRS",
    "sfiii|1997|Capcom|capcom/cps3.cpp|sfiii3|sfiii3|imperfect/imperfect|1@0|2p6b|joy|RS",
    "z80|||devices/cpu/z80/z80.cpp|||/|0@0|0p0b||D",
    "ls259|||devices/machine/74259.cpp|||/|0@0|0p0b||D",
};

TEST(ListXmlReader, GivesTheFactsOfEveryKindOfMachineWhateverThePieces) {
    // From the whole listing at once down to single bytes, where every tag, attribute and text is
    // split at each possible place.
    for (std::size_t piece :
         {listXmlFixture.size(), std::size_t{4096}, std::size_t{7}, std::size_t{1}}) {
        SCOPED_TRACE(piece);
        const Read read = readInPieces(listXmlFixture, piece);
        EXPECT_TRUE(read.whole);
        EXPECT_EQ(describeAll(read.table), fixtureFacts);
        // In this fixture only z80 and ls259 are devices, and just these two cannot be run by
        // name.
        for (const MachineFacts& m : read.table.machines)
            EXPECT_EQ(m.runsByName(), !m.has(FactDevice)) << read.table.nameOf(m);
    }
}

TEST(ListXmlReader, KeepsOnlyTheMachinesAskedFor) {
    // Leaving machines out is no fault, so the reading still counts as whole. The result follows
    // the listing and not the order of the names here: kinst comes before z80.
    const Read read = readInPieces(listXmlFixture, 100, [](std::string_view name) {
        return name == "pacman" || name == "z80" || name == "kinst";
    });
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(describeAll(read.table),
              (std::vector<std::string>{fixtureFacts[1], fixtureFacts[7], fixtureFacts[10]}));
}

// Where the fixture's n-th machine element ends, just past "</machine>".
std::size_t endOfMachine(int n) {
    // n counts from zero, so endOfMachine(2) is the end of the third machine. The 10 is the length
    // of "</machine>". n must be below the number of machines: a failed find gives npos, and
    // adding 10 wraps it round to 9, near the start again.
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i)
        at = listXmlFixture.find("</machine>", at) + 10;
    return at;
}

TEST(ListXmlReader, ABadListingKeepsTheWholeMachinesBeforeTheFault) {
    const std::string fixture(listXmlFixture);
    // The first three machines with what precedes them, but without the closing tag of the
    // document.
    const std::string head = fixture.substr(0, endOfMachine(2));
    // The whole fourth element, from its leading tab to its end, to be put in a second time.
    const std::string secondGalaga =
        fixture.substr(fixture.find("\t<machine name=\"galaga\""),
                       endOfMachine(3) - fixture.find("\t<machine "
                                                      "name=\"galaga\""));
    // kept is how many lines from the front of fixtureFacts must survive.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t kept;
    };
    // Three good machines alone are still a bad listing, because the root element is never closed.
    // With galaga given twice, the four machines up to the first galaga stay; the repeated one and
    // everything after it are lost, though that rest is well formed.
    const std::vector<Case> cases = {
        {"cut after a machine", head, 3},
        {"cut inside a machine", fixture.substr(0, endOfMachine(3) - 40), 3},
        {"cut inside a tag", fixture.substr(0, endOfMachine(2) + 12), 3},
        {"no XML at all", "Unknown system 'x'\n", 0},
        {"empty", "", 0},
        {"another document",
         "<?xml version=\"1.0\"?><softwarelists><machine name=\"a\">"
         "<description>A</description></machine></softwarelists>",
         0},
        {"broken markup after three", head + "\n<machine name=\"x\" <<>\n</mame>", 3},
        {"a machine twice",
         fixture.substr(0, endOfMachine(3)) + "\n" + secondGalaga + fixture.substr(endOfMachine(3)),
         4},
        {"a tag longer than the bound",
         head + "\n<machine name=\"" + std::string(listingTokenLimit + 1024, 'a') + "\">", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readInPieces(c.bytes, 65536);
        EXPECT_FALSE(read.whole);
        const std::vector<std::string> kept(fixtureFacts.begin(),
                                            fixtureFacts.begin() + static_cast<long>(c.kept));
        EXPECT_EQ(describeAll(read.table), kept);
    }
}

TEST(ListXmlReader, CutsLongTextsAndIgnoresTheUnknown) {
    // Odd values are tamed and not treated as faults, so the reading is whole. Both long texts, of
    // 1000 and 300 characters, end at listingTextLimit.
    const std::string listing = "<mame><machine name=\"x\" sourcefile=\"" + std::string(1000, 's') +
                                "\"><year>" + std::string(300, '9') +
                                "</year><display type=\"hologram\" rotate=\"45\"/>"
                                "<input players=\"999\"><control type=\"telepathy\" "
                                "buttons=\"many\"/></input></machine></mame>";
    const Read read = readInPieces(listing, 10);
    EXPECT_TRUE(read.whole);
    // Fatal, because the next line takes a reference to the first machine.
    ASSERT_EQ(read.table.machines.size(), 1u);
    const MachineFacts& m = read.table.machines[0];
    EXPECT_EQ(read.table.text(m.sourceFile), std::string(listingTextLimit, 's'));
    EXPECT_EQ(read.table.text(m.year), std::string(listingTextLimit, '9'));
    // Compares from the status field on, where the first "|/|" stands because no status was given.
    // The unknown display type gives screen 5, the rotation of 45 becomes 0, 999 players stop at
    // 255, "many" buttons count as 0, and the unknown control adds no word.
    EXPECT_EQ(describe(read.table, m).substr(describe(read.table, m).find("|/|")),
              "|/|5@0|255p0b||R");
}

// A machine is found by its name, the first of a name given twice, with
// the table's order by name and in a table made by hand without it.
TEST(FactsTable, AMachineIsFoundByNameAtTheFirstOfItsName) {
    // The places are pacman 0, galaga 1, pacman 2, the empty name 3, dkong 4 and dkongjr 5.
    FactsTable table;
    for (const char* name : {"pacman", "galaga", "pacman", "", "dkong", "dkongjr"}) {
        MachineFacts m;
        m.name = table.addText(name);
        table.machines.push_back(m);
    }
    // "dkon" is only the beginning of two names and must not match either; "zzz" sorts after all
    // of them.
    const std::pair<std::string_view, std::uint32_t> cases[] = {{"pacman", 0},
                                                                {"galaga", 1},
                                                                {"dkong", 4},
                                                                {"dkongjr", 5},
                                                                {"dkon", FactsTable::notFound},
                                                                {"zzz", FactsTable::notFound}};
    // The unordered table goes first, since nothing takes the order away again. The expected
    // places are the same both times: ordering by name must not change which place a machine is
    // found at, and pacman must stay 0, not 2.
    for (const bool ordered : {false, true}) {
        if (ordered)
            orderByName(table);
        for (const auto& [name, place] : cases)
            EXPECT_EQ(table.placeOf(name), place) << name << (ordered ? " ordered" : "");
    }
}

} // namespace
