// The gamelist file's reader.
#include "catalogue/gamelist_file.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "host/compare_text.h"
#include "host/files.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr std::uint64_t ones = 0x0101010101010101ull;
constexpr std::uint64_t highs = 0x8080808080808080ull;

// The first position from p on that holds one of the bytes Cs, or the
// size. Eight bytes a step: per byte c, (t - ones) & ~t & highs with
// t = word ^ c sets the high bit of the first byte equal to c (bits above
// it may be set by the borrow, never below), so the lowest bit set over
// all of Cs is the first match.
template <char... Cs> std::size_t findAny(std::string_view bytes, std::size_t p) {
    const std::size_t size = bytes.size();
    for (; p + 8 <= size; p += 8) {
        const std::uint64_t word = loadBytes(bytes.data() + p, 8);
        std::uint64_t hit = 0;
        for (const unsigned char c : {static_cast<unsigned char>(Cs)...}) {
            const std::uint64_t t = word ^ (ones * c);
            hit |= (t - ones) & ~t;
        }
        hit &= highs;
        if (hit != 0)
            return p + static_cast<std::size_t>(std::countr_zero(hit)) / 8;
    }
    while (p < size && ((bytes[p] != Cs) && ...))
        ++p;
    return p;
}

// The number of double quotes in the bytes, eight bytes a step: per byte,
// ((t & 0x7f) + 0x7f) | t has its high bit set exactly when t is not 0.
std::size_t countQuotes(std::string_view bytes) {
    std::size_t count = 0;
    std::size_t p = 0;
    for (; p + 8 <= bytes.size(); p += 8) {
        const std::uint64_t t = loadBytes(bytes.data() + p, 8) ^ (ones * '"');
        const std::uint64_t nonZero = ((t & ~highs) + ~highs) | t;
        // One high bit per quote, summed by a multiplication into the top byte.
        count += static_cast<std::size_t>((((~nonZero & highs) >> 7) * ones) >> 56);
    }
    for (; p < bytes.size(); ++p)
        count += bytes[p] == '"';
    return count;
}

// Calls add(name, description) for each catalogue line of the bytes.
template <class Add> bool parseLines(std::string_view bytes, Add add) {
    // States as the grammar names them: A at a line start, B after the
    // name, S skipping the rest of a line. A line that does not fit is
    // dropped, never an error.
    const std::size_t size = bytes.size();
    std::size_t p = 0;
    try {
        for (;;) {
            // A
            const std::size_t s = p;
            p = findAny<' ', '\t', '\n', '\r'>(bytes, p);
            if (p == size)
                return true; // a last word alone is ignored
            if (isBlank(bytes[p]) && p > s) {
                const std::string_view name = bytes.substr(s, p - s);
                // B
                while (p < size && isBlank(bytes[p]))
                    ++p;
                if (p == size)
                    return true;
                if (bytes[p] == '"') {
                    ++p;
                    if (p == size)
                        return true;
                    const std::size_t d = p;
                    p = findAny<'"', '\n', '\r'>(bytes, p);
                    if (p == size)
                        return true; // cut before its closing quote
                    if (bytes[p] == '"')
                        add(name, bytes.substr(d, p - d));
                }
            }
            // S
            p = findAny<'\n', '\r'>(bytes, p);
            ++p;
            if (p >= size)
                return true;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool parseGameList(GameList& catalogue, std::string_view bytes) {
    return parseLines(bytes, [&](std::string_view name, std::string_view description) {
        appendGameEntry(catalogue, name, description);
    });
}

bool readGameList(GameList& catalogue) {
    clearGameList(catalogue);
    for (const char* path : {"PROGDIR:gamelist", "MAME:gamelist", "gamelist"}) {
        if (!canOpenForReading(path))
            continue;
        // The first file that opens is the one read, whatever happens next.
        try {
            const std::optional<std::string> bytes = readWholeFile(path);
            if (!bytes)
                return false;
            // The entries' texts are copied out of the file, packed end to
            // end in a few large blocks, and the file goes once it is read:
            // its bytes are half as many again (each name padded to its
            // column, the quotes, the header), and they would stay as long
            // as the catalogue. Every line that counts holds two double
            // quotes, so their number bounds the entries, whose room is
            // made once.
            const std::string_view text = *bytes;
            GameListAppender appender(catalogue, countQuotes(text) / 2);
            const bool whole =
                parseLines(text, [&](std::string_view name, std::string_view description) {
                    appender.add(keptCopy(catalogue, name), keptCopy(catalogue, description));
                });
            appender.finish();
            return whole;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return false;
}
