// Hostile input to the catalogue files: a gamelist with a 10 MB line, NUL
// bytes, bytes that are no UTF-8 or only carriage returns; a romlists file
// with a 1 MB line and binary names. Each is read from its file to the end,
// keeps every byte of what it names, and loses no line after the odd one;
// a gamelist that is a FIFO is not read at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/gamelist_file.h"
#include "catalogue/romlists_file.h"
#include "catalogue_fixture.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct GameListCase {
    const char* name;
    std::string file;
    Entries entries;
};

std::vector<GameListCase> gameListCases() {
    const std::string tenMegabytes(10 << 20, 'd');
    using namespace std::string_literals;
    return {
        {"a 10 MB description on one line",
         "big  \"" + tenMegabytes + "\"  trailing\nnext  \"Next\"\n",
         {{"big", tenMegabytes}, {"next", "Next"}}},
        {"a 10 MB line that fits no rule", tenMegabytes + "\nnext  \"Next\"\n", {{"next", "Next"}}},
        {"NUL bytes are bytes like any other",
         "nu\0l  \"de\0sc\"\n\0lead  \"x\"\n  \0\n"s,
         {{"nu\0l"s, "de\0sc"s}, {"\0lead"s, "x"}}},
        {"bytes that are no UTF-8",
         "\xff\xfe  \"\xc3\x28 caf\xe9\"\n\xc0\xaf  \"\x80\"\n",
         {{"\xff\xfe", "\xc3\x28 caf\xe9"}, {"\xc0\xaf", "\x80"}}},
        {"only carriage returns",
         "a  \"A\"\rb  \"B\"\r\rc  \"C\"",
         {{"a", "A"}, {"b", "B"}, {"c", "C"}}},
    };
}

class HostileInput : public CatalogueTest {};

TEST_F(HostileInput, GameListsAreReadToTheEndByteForByte) {
    for (const GameListCase& c : gameListCases()) {
        SCOPED_TRACE(c.name);
        writeFile(mame / "gamelist", c.file);
        GameList catalogue;
        ASSERT_TRUE(readGameList(catalogue));
        Entries entries;
        for (const GameEntry& e : catalogue.entries) {
            entries.emplace_back(e.name(), e.description());
            EXPECT_EQ(findGameByName(catalogue, e.name()), &e);
        }
        EXPECT_TRUE(entries == c.entries) << entries.size() << " entries";
    }
    EXPECT_TRUE(messages.empty());
}

// A FIFO in place of the gamelist has no end until someone writes to it:
// it is no file to read, and reading it must not wait for a writer.
TEST_F(HostileInput, AGameListThatIsAFifoIsNotWaitedFor) {
    const std::string fifo = (mame / "gamelist").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    GameList catalogue;
    auto reading = std::async(std::launch::async, [&] { return readGameList(catalogue); });
    if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ::close(::open(fifo.c_str(), O_WRONLY)); // lets the reader go
        FAIL() << "the reader waited for a writer";
    }
    EXPECT_FALSE(reading.get());
    EXPECT_TRUE(catalogue.entries.empty());
}

TEST_F(HostileInput, RomListsWithALongLineAndBinaryNames) {
    using namespace std::string_literals;
    const std::string binary = "\x01\x02\xff";
    const std::string withNul = "nul\0name"s;
    const std::string file = "Preferred:\n" + std::string(1 << 20, 'x') + "\npacman\n" +
                             "Working:\n" + binary + "\n" + withNul + "\n\xfe\xfd\n" +
                             "Hid\0den:\ngalaga\n"s;
    writeFile(mame / "romlists", file);
    auto context = contextWith(
        {{"pacman", "Pac-Man"}, {"galaga", "Galaga"}, {binary, "Binary"}, {withNul, "Nul"}});
    readRomLists(context->categories, context->romSets);

    // "Hid\0den:" is no header: galaga stays in the working section.
    EXPECT_EQ(namesOf(context->categories[ListPreferred]), "pacman");
    EXPECT_EQ(namesOf(context->categories[ListWorking]), binary + ",galaga," + withNul);
    EXPECT_TRUE(context->categories[ListHidden].empty());

    writeRomLists(context->categories);
    EXPECT_EQ(readFile(mame / "romlists"),
              "HiddenRoms:\nPreferred:\npacman\nHiddenPreferred:\nWorking:\n" + binary +
                  "\ngalaga\n" + withNul +
                  "\nHiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n");
    EXPECT_TRUE(messages.empty());
}

} // namespace
