// The full-scale MAME directory: names and descriptions shaped like a
// current emulator's (parents and their clones, regions and dates, a few
// duplicates and bytes beyond ASCII), written with plain POSIX calls so
// that 45,000 entries take well under a second.
#include "fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <system_error>
#include <unordered_set>

#include "catalogue/romlists_file.h"

namespace {

// Replaces what the path held before. With no bytes the loop is skipped and an empty file remains,
// which is how the .zip sets are made.
void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so each turn offers the rest: if 4,096 of
        // 10,000 are taken, the next call starts at byte 4,096 with 5,904 to go.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Zero counts as a failure too, since the loop would otherwise make no progress and never
        // end.
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path.string());
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only on closing.
    if (::close(fd) != 0)
        throw std::runtime_error("cannot write " + path.string());
}

// A directory that is already there is accepted, so a fixture can be made again in the same place.
// Only the last level is created; the parent must exist.
void makeDirectory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create " + path.string());
}

// A plain remainder instead of a standard distribution: the numbers of mt19937 are laid down by
// the standard, while a distribution may give different picks with another library. The array's
// length is deduced, so a pool can grow without a count to update, though that changes the picks.
template <std::size_t N> const char* pick(std::mt19937& random, const char* const (&pool)[N]) {
    return pool[random() % N];
}

// Set names: a parent of a few letters and digits, clones with a suffix.
constexpr const char* syllables[] = {"ba", "ga", "sf", "ms", "pa", "ma", "ko", "ni", "dr", "st",
                                     "xe", "vi", "tu", "ro", "ka", "za", "mo", "de", "li", "qu",
                                     "bo", "ch", "sh", "te", "fi", "nu", "ry", "jo", "we", "ha"};
constexpr const char* cloneSuffixes[] = {"j",  "u",  "a", "b", "c",  "ce", "hf", "bl",   "2",  "a2",
                                         "us", "jp", "k", "e", "h",  "o",  "r1", "boot", "ua", "ja",
                                         "p",  "d",  "w", "t", "b2", "h3", "sc", "ex"};

// Descriptions: a title, sometimes a subtitle, and a parenthesis naming
// the version, as in "Street Fighter II: The World Warrior (World 910522)".
constexpr const char* firstWords[] = {
    "Street",  "Super",  "Galaxy", "Dragon", "Metal",   "Mega",    "Final",  "Ninja",
    "Space",   "Power",  "Cosmic", "Golden", "Thunder", "Crystal", "Shadow", "Turbo",
    "Dungeon", "Mystic", "Royal",  "Lucky",  "Twin",    "Star",    "Night",  "Magical",
    "Karate",  "Pac",    "Donkey", "Bubble", "Silver",  "Arabian", "Pro",    "World"};
constexpr const char* secondWords[] = {
    "Fighter",  "Force",  "Warrior",  "Blaster", "Slug",   "Man",      "Kong",     "Raiders",
    "Invaders", "Hunter", "Squadron", "Quest",   "Strike", "Soccer",   "Bowling",  "Mahjong",
    "Poker",    "Racer",  "Fantasy",  "Legend",  "Attack", "Commando", "Defender", "Bobble",
    "Champion", "Tennis", "Baseball", "Stadium", "Wars",   "Saga",     "Arena",    "Patrol"};
// Four of the ten are empty, so about two titles in five carry no numeral; repeating an entry is
// how these pools weight a choice.
constexpr const char* numerals[] = {"", "", "", "", " II", " III", " 2", " 3", " '98", " 2000"};
constexpr const char* subtitles[] = {": The World Warrior",
                                     ": Champion Edition",
                                     " - Hyper Fighting",
                                     ": Second Mission",
                                     " Deluxe",
                                     " Plus",
                                     ": The Next Generation",
                                     " Gold",
                                     " Turbo",
                                     " X",
                                     ": Return of the King",
                                     " Special",
                                     ": Revenge",
                                     " EX",
                                     " Pro"};
constexpr const char* regions[] = {"World",  "US",     "Japan",    "Europe",  "Asia",  "Korea",
                                   "Taiwan", "Brazil", "Hispanic", "Germany", "Italy", "Spain"};
constexpr const char* versions[] = {
    "",        "",          ", rev. A",    ", rev. B",    ", set 1",
    ", set 2", ", bootleg", ", prototype", ", 2 players", ", 4 players",
    ", older", ", hack",    ", Ver 1.02"};

std::string makeTitle(std::mt19937& random) {
    std::string title = pick(random, firstWords);
    title += ' ';
    title += pick(random, secondWords);
    title += pick(random, numerals);
    // About one title in three gets a subtitle.
    if (random() % 3 == 0)
        title += pick(random, subtitles);
    // A few bytes beyond ASCII, both as UTF-8 and as a lone Latin-1 byte.
    const unsigned odd = random() % 1000;
    // Rolls 0 and 1 give the two-byte UTF-8 letter and roll 2 the single byte, which is not valid
    // UTF-8: about two and one titles in a thousand.
    if (odd < 2)
        title += " Pok\xc3\xa9mon";
    else if (odd < 3)
        title += " Caf\xe9";
    return title;
}

// Clones call this again with their parent's title, so a family shares its title while region,
// date and version vary.
std::string makeVersion(std::mt19937& random) {
    std::string version = " (";
    version += pick(random, regions);
    if (random() % 4 == 0) {
        version += ' ';
        // A date as the emulator's sets carry them: YYMMDD.
        const unsigned date =
            (80 + random() % 20) * 10000 + (1 + random() % 12) * 100 + 1 + random() % 28;
        // Draws of 11, 4 and 21 give 91, 05 and 22, hence 910522. Years run from 80 to 99, so
        // there are always six digits, and days stop at 28, so the date exists in every month.
        version += std::to_string(date);
    }
    version += pick(random, versions);
    version += ')';
    return version;
}

// Between 15 and 70 bytes, as a current catalogue's descriptions are.
std::string fitLength(std::string description) {
    // Cut to 69 bytes and closed again, which makes exactly 70 and keeps the parenthesis at the
    // end.
    if (description.size() > 70) {
        description.resize(69);
        description += ')';
    }
    // "Pro Man (US)" has 12 bytes and becomes 16 with one addition.
    while (description.size() < 15)
        description += " Jr.";
    return description;
}

// One to four syllables, perhaps a digit, perhaps a long ending. Names may repeat or be as short
// as two letters; fixtureGames sorts those out.
std::string makeParentName(std::mt19937& random) {
    std::string name;
    const int parts = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < parts; ++i)
        name += pick(random, syllables);
    if (random() % 4 == 0)
        name += static_cast<char>('0' + random() % 10);
    // Now and then one of the long names of the later drivers.
    if (random() % 40 == 0)
        name += "deluxe";
    // At most 8 + 1 + 6 = 15 characters come in, so "stroxemo7deluxe" becomes "stroxemo7del".
    // Twelve leaves room for the longest clone suffix, four letters, within the limit of 16.
    return name.substr(0, 12);
}

} // namespace

// Draws one family per turn, a parent and its clones, until the count is reached. Each place that
// adds a game checks the count first, so the result has exactly that many, even if the last family
// is cut short.
std::vector<std::pair<std::string, std::string>> fixtureGames(int count) {
    // The fixed seed makes the games the same on every run. An added or removed draw anywhere
    // below shifts all the games after it.
    std::mt19937 random(20071102);
    std::unordered_set<std::string> used;
    std::vector<std::pair<std::string, std::string>> games;
    games.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(games.size()) < count) {
        std::string parent = makeParentName(random);
        // Drops a lone syllable and any name already taken, by a clone as well as by a parent; set
        // names must be unique.
        if (parent.size() < 3 || !used.insert(parent).second)
            continue;
        const std::string title = makeTitle(random);
        games.emplace_back(parent, fitLength(title + makeVersion(random)));

        // Half the parents have no clone, a few have many.
        const unsigned roll = random() % 10;
        // Rolls 0 to 4 give no clone, 5 to 7 one or two, 8 and 9 three to eight. That is 1.55
        // clones per parent on average, so about three sets in five are clones before repeats are
        // dropped.
        const int clones = roll < 5 ? 0 : roll < 8 ? 1 + random() % 2 : 3 + random() % 6;
        for (int c = 0; c < clones && static_cast<int>(games.size()) < count; ++c) {
            std::string clone = parent + pick(random, cloneSuffixes);
            // A suffix drawn twice is skipped without another draw, so a family can end up smaller
            // than rolled.
            if (clone.size() > 16 || !used.insert(clone).second)
                continue;
            games.emplace_back(clone, fitLength(title + makeVersion(random)));
        }
        // Now and then two sets share one description.
        if (random() % 40 == 0 && static_cast<int>(games.size()) < count) {
            // The twin takes the description of some game already made, not necessarily its
            // parent's, so equal descriptions also occur between unrelated sets.
            std::string twin = parent + "x" + std::to_string(random() % 100);
            if (twin.size() <= 16 && used.insert(twin).second)
                games.emplace_back(twin, games[random() % games.size()].second);
        }
    }
    // The emulator lists its sets by name.
    std::sort(games.begin(), games.end());
    // Names are unique, so the descriptions never decide the order. Families are no longer marked
    // as such; positions in this order are what makeFullScaleFixture works with.
    return games;
}

std::string formatListFull(const std::vector<std::pair<std::string, std::string>>& games) {
    std::string text = "Name:             Description:\n";
    // An estimate to save regrowing, not a limit: 18 for the name column, 3 for quotes and
    // newline, and the description.
    text.reserve(games.size() * 56);
    for (const auto& [name, description] : games) {
        text += name;
        // Pads the name to 18 columns: "sf2" gets 15 spaces. A longer name still gets one space,
        // and the test keeps the unsigned subtraction from wrapping round.
        text.append(name.size() < 18 ? 18 - name.size() : 1, ' ');
        text += '"';
        text += description;
        text += "\"\n";
    }
    return text;
}

std::string makeRcText(int lines, unsigned seed) {
    // The option lines the program reads and writes, some under their
    // short keys, spread evenly over the file; the rest are the emulator's
    // other settings and section comments.
    static constexpr const char* known[] = {
        "autoframeskip\t0", "frameskip\t2", "fullscreen\t1", "sf\t22050",
        "widthscale\t1.5",  "hs\t1.2",      "effect\t3",     "art\t1",
        "use_backdrops\t1", "overlay\t0",   "use_bezels   1"};
    // Drawn at random with repeats, unlike the known options, which are used at most once each.
    static constexpr const char* others[] = {
        "bpp",   "joytype",  "mouse",     "sound",        "volume",     "ror",
        "rol",   "flipx",    "flipy",     "brightness",   "gamma",      "vectorres",
        "beam",  "flicker",  "antialias", "translucency", "cheat",      "keymap",
        "dirty", "throttle", "sleepidle", "display",      "audiodevice"};
    constexpr int knownCount = static_cast<int>(std::size(known));
    std::mt19937 random(seed);
    std::string text;
    int nextKnown = 0;
    for (int i = 0; i < lines; ++i) {
        // Line i holds option k when it is the k-th of knownCount equal
        // stretches' middle lines (or the next free line in a short file).
        const bool optionLine =
            nextKnown < knownCount && (i >= (2 * nextKnown + 1) * lines / (2 * knownCount) ||
                                       lines - i <= knownCount - nextKnown);
        if (optionLine && i % 25 != 0) {
            text += known[nextKnown++];
        } else if (i % 25 == 0) {
            text += "### section " + std::to_string(i / 25) + " ###";
        } else {
            text += pick(random, others);
            // Both separators occur, a tab and a run of spaces, as they do among the known lines.
            text += random() % 2 ? "\t" : "   ";
            text += std::to_string(random() % 1000);
        }
        text += '\n';
    }
    return text;
}

std::string makeScreenshotPng(int width, int height) {
    // A tiled play field with a few sprites on a graded sky: what an
    // arcade screen grab looks like to the PNG encoder.
    std::mt19937 random(640480);
    // Sixteen colours for tiles and sprites alike; tile pixels are indices into this table.
    std::array<QRgb, 16> palette{};
    for (QRgb& colour : palette)
        colour = qRgb(random() % 256, random() % 256, random() % 256);
    constexpr int tileSize = 8, tileKinds = 48;
    std::vector<std::array<std::uint8_t, tileSize * tileSize>> tiles(tileKinds);
    for (auto& tile : tiles)
        for (auto& pixel : tile)
            pixel = static_cast<std::uint8_t>(random() % 16);
    QImage image(width, height, QImage::Format_RGB32);
    // Rounded up, so a strip narrower than a tile at the edge still has its place in the map: 640
    // gives 80 tiles, 644 gives 81.
    const int tilesAcross = (width + tileSize - 1) / tileSize;
    std::vector<int> map(
        static_cast<std::size_t>(tilesAcross * ((height + tileSize - 1) / tileSize)));
    for (int& t : map)
        t = static_cast<int>(random() % tileKinds);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, which is what allows a line to be
        // written through this pointer.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (y < height / 3) {
                line[x] = qRgb(20, 40 + y * 120 / height, 90 + y * 300 / height % 160);
                if (random() % 97 == 0)
                    line[x] = qRgb(255, 255, 220); // stars
                continue;
            }
            // Finds the tile by whole steps of 8 and the pixel in it by the remainders. At 640
            // wide, x = 13, y = 170 is map entry 21 * 80 + 1 = 1681 and tile pixel 2 * 8 + 5 = 21.
            const int tile =
                map[static_cast<std::size_t>((y / tileSize) * tilesAcross + x / tileSize)];
            line[x] = palette[tiles[static_cast<std::size_t>(tile)]
                                   [(y % tileSize) * tileSize + x % tileSize]];
        }
    }
    // Forty squares of 16 by 16, which may overlap. About a third of their pixels are left out, so
    // the background shows through. The remainders keep each square inside the picture, which
    // requires a width and height above 16.
    for (int s = 0; s < 40; ++s) {
        const int sx = static_cast<int>(random() % (width - 16)),
                  sy = static_cast<int>(random() % (height - 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (random() % 3)
                    image.setPixel(sx + x, sy + y, palette[random() % 16]);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode PNG");
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Takes positions 1, 5, 9 and so on, clear of the sets without ROMs and of plainSet at position 2.
// While k stays below a quarter of the sets, no set comes up twice; beyond that the remainder
// wraps round. There must be at least one set name.
const std::string& FullScaleFixture::categorySet(int k) const {
    return setNames[static_cast<std::size_t>((k * 4 + 1) % static_cast<int>(setNames.size()))];
}

// For 10,000 sets the bounds are 0, 2000, 5000, 8000 and 10000. Division rounds down, so 25 sets
// give 0, 5, 12, 20 and 25. A number outside 0 to 4 is taken as the nearest end.
int FullScaleFixture::categoryBound(int which) const {
    static constexpr int tenths[] = {0, 2, 5, 8, 10};
    return sizes.categorySets * tenths[std::clamp(which, 0, 4)] / 10;
}

FullScaleFixture makeFullScaleFixture(const std::filesystem::path& mameDirectory,
                                      const FixtureSizes& sizes) {
    FullScaleFixture fixture;
    fixture.mameDirectory = mameDirectory;
    fixture.sizes = sizes;
    // Creates missing parents as well, which makeDirectory does not do for the directories below.
    std::filesystem::create_directories(mameDirectory);

    // The catalogue.
    const auto games = fixtureGames(sizes.games);
    for (const auto& game : games)
        fixture.setNames.push_back(game.first);
    const std::string gamelist = formatListFull(games);
    writeFile(mameDirectory / "gamelist", gamelist);
    fixture.gamelistBytes = gamelist.size();
    const auto& names = fixture.setNames;
    const int count = static_cast<int>(names.size());

    // Sets without ROMs stand at positions 3 mod 4, which no category uses.
    std::vector<bool> onDisk(names.size(), true);
    // As many catalogue sets lack ROMs as there are unknown sets on disk, but at most a quarter,
    // since only one position in four is eligible.
    const int missing = std::min(sizes.unknownRoms, count / 4);
    // Spreads them over the catalogue: 45,000 / 4 / 50 = 225, so they stand at 3, 903, 1803 and on
    // to 44,103. The largest position always stays inside the list.
    const int step = missing > 0 ? count / 4 / missing : 0;
    for (int j = 0; j < missing; ++j) {
        const std::size_t i = static_cast<std::size_t>(4 * j * step + 3);
        onDisk[i] = false;
        fixture.setsWithoutRoms.push_back(names[i]);
    }
    // Position 2 is also not a multiple of 7, so the set gets no rc file. With fewer than three
    // sets the name stays empty.
    fixture.plainSet = count > 2 ? names[2] : std::string();

    // The ROM sets, three in four as .zip archives, the rest as directories.
    const auto roms = mameDirectory / "roms";
    makeDirectory(roms);
    int entries = 0;
    // With the default sizes 44,950 named sets and 50 unknown ones make 45,000 entries. The loop
    // below stops early enough to leave places for the unknown ones.
    const int wanted = std::min(sizes.romEntries, count - missing + sizes.unknownRoms);
    for (int i = 0; i < count && entries < wanted - sizes.unknownRoms; ++i) {
        if (!onDisk[static_cast<std::size_t>(i)])
            continue;
        const std::string& set = names[static_cast<std::size_t>(i)];
        // Every fourth entry made is a directory. The count goes by entries, not positions, and
        // runs on into the unknown sets.
        if (entries++ % 4 == 3)
            makeDirectory(roms / set);
        else
            writeFile(roms / (set + ".zip"), {});
    }
    const std::unordered_set<std::string> known(names.begin(), names.end());
    // A made-up name that happens to be in the catalogue is passed over; u moves on but entries
    // does not, so the wanted number is still reached.
    for (int u = 0; entries < wanted; ++u) {
        const std::string set = "unk" + std::to_string(u) + "x";
        if (known.contains(set))
            continue;
        if (entries++ % 4 == 3)
            makeDirectory(roms / set);
        else
            writeFile(roms / (set + ".zip"), {});
        fixture.unknownSets.push_back(set);
    }

    // Settings: the global file, and per-game files for every seventh set,
    // the first of them large.
    writeFile(mameDirectory / "xmamerc", makeRcText(sizes.globalRcLines, 1));
    const auto rc = mameDirectory / "rc";
    makeDirectory(rc);
    for (int i = 0; i < sizes.rcFiles && i * 7 < count; ++i) {
        const std::string& set = names[static_cast<std::size_t>(i * 7)];
        // The first file has largeRcLines lines, the others 4 to 8 in turn.
        const int lines = i == 0 ? sizes.largeRcLines : 4 + i % 5;
        // Seeds start at 2 because xmamerc uses 1, so each file has its own.
        writeFile(rc / (set + "rc"), makeRcText(lines, static_cast<unsigned>(i + 2)));
        fixture.rcSets.push_back(set);
    }
    if (!fixture.rcSets.empty())
        fixture.largeRcSet = fixture.rcSets.front();

    // The categories, laid out as FullScaleFixture describes, in the
    // section order the program writes.
    std::vector<std::string> sections[8];
    // categorySet uses one position in four, so more than a quarter of the sets would name some of
    // them twice.
    const int categorySets = std::min(sizes.categorySets, count / 4);
    // Must be stored before the bounds are asked for, since categoryBound computes them from this
    // field.
    fixture.sizes.categorySets = categorySets;
    const int hiddenEnd = fixture.categoryBound(1), preferredEnd = fixture.categoryBound(2),
              workingEnd = fixture.categoryBound(3);
    for (int k = 0; k < categorySets; ++k) {
        const std::string& set = fixture.categorySet(k);
        // Every hidden set goes into sections 0 and 7, and three in four also into one of 2, 4 and
        // 6: k = 5 stands in 0, 2 and 7, k = 4 in 0 and 7 only.
        if (k < hiddenEnd) {
            sections[0].push_back(set);
            if (k % 4 == 1)
                sections[2].push_back(set);
            if (k % 4 == 2)
                sections[4].push_back(set);
            if (k % 4 == 3)
                sections[6].push_back(set);
            sections[7].push_back(set);
        } else if (k < preferredEnd) {
            sections[1].push_back(set);
            // With 10,000 sets, k = 2001 stands in sections 1 and 3, k = 2000 in 1 alone.
            if (k % 2)
                sections[3].push_back(set);
        } else if (k < workingEnd) {
            sections[3].push_back(set);
        } else {
            sections[5].push_back(set);
        }
    }
    std::string romlists;
    // The index ties each list of sets to its header, so both must keep the same order. A section
    // without sets still gets its header line.
    for (int s = 0; s < 8; ++s) {
        romlists += romListHeaders[s];
        romlists += '\n';
        for (const std::string& set : sections[s])
            romlists += set + '\n';
    }
    writeFile(mameDirectory / "romlists", romlists);

    // The emulator: a stand-in that does nothing, successfully.
    writeFile(mameDirectory / "xMAME.SDL", "#!/bin/sh\nexit 0\n");
    ::chmod((mameDirectory / "xMAME.SDL").c_str(), 0755);

    // Screenshots: one picture, copied for every hundredth set.
    if (sizes.screenshots && sizes.setsPerScreenshot > 0) {
        // Encoded once and written under each name, as drawing and compressing it for each set
        // would take far longer.
        const std::string png = makeScreenshotPng();
        for (int i = 0; i < count; i += sizes.setsPerScreenshot) {
            const std::string& set = names[static_cast<std::size_t>(i)];
            writeFile(mameDirectory / (set + ".png"), png);
            fixture.screenshotSets.push_back(set);
        }
    }
    return fixture;
}

// Errors are dropped: this is the clean-up at the end of a run, whose figures stand even if
// something is left behind.
void removeDirectory(const std::filesystem::path& directory) {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}
