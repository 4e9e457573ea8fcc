// The rank of a game for the typed pieces: exact tests first, a search with
// one typo only for pieces that are found nowhere as they are.
#include "catalogue/match_rank.h"

#include <algorithm>
#include <cstring>

#include "host/compare_text.h"

namespace {

// Per byte: the byte as a title holds it, ASCII capitals folded and every
// byte that is no letter or digit a space. Bytes above 127 are parts of
// UTF-8 or Latin-1 letters.
constexpr std::array<unsigned char, 256> titleBytes = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool word = c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(word ? c : ' ');
        if (c >= 'A' && c <= 'Z')
            table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'A' + 'a');
    }
    return table;
}();

// Eight bytes of a title at once, as titleBytes maps each.
std::uint64_t titleWord(std::uint64_t bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t folded = foldWord(bytes);
    const std::uint64_t low = folded & (0x7f * ones);
    // Per byte, without carries between bytes: the top bit tells whether
    // the low part lies in the range.
    const std::uint64_t lower = (low + (0x80 - 'a') * ones) ^ (low + (0x7f - 'z') * ones);
    const std::uint64_t digit = (low + (0x80 - '0') * ones) ^ (low + (0x7f - '9') * ones);
    const std::uint64_t word = (lower | digit | folded) & (0x80 * ones);
    const std::uint64_t keep = (word >> 7) * 0xff;
    return (folded & keep) | (' ' * ones & ~keep);
}

char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Calls accept(at) for each place where the piece's first byte occurs in
// the text, from which the rest follows, until it returns true; returns
// whether one did. The texts are a few dozen bytes, so memchr for the
// first byte and a compare there beat any search table.
template <class Follows, class Accept>
bool findEach(std::string_view text, std::string_view piece, Follows follows, Accept accept) {
    if (piece.empty() || piece.size() > text.size())
        return false;
    const char* const base = text.data();
    const std::size_t starts = text.size() - piece.size() + 1;
    std::size_t i = 0;
    while (i < starts) {
        const void* hit = std::memchr(base + i, piece.front(), starts - i);
        if (hit == nullptr)
            return false;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        if (follows(at) && accept(at))
            return true;
        i = at + 1;
    }
    return false;
}

// Where the piece, read from `from` on with the spaces between words
// skipped, ends in the title; npos when it is not there.
std::size_t joinedEnd(std::string_view title, std::size_t from, std::string_view piece) {
    std::size_t i = from;
    for (const char c : piece) {
        while (i < title.size() && title[i] == ' ')
            ++i;
        if (i == title.size() || title[i] != c)
            return std::string_view::npos;
        ++i;
    }
    return i;
}

// The piece within one word: pieces hold no spaces.
bool contains(std::string_view text, std::string_view piece) {
    return findEach(
        text, piece,
        [&](std::size_t at) {
            return std::memcmp(text.data() + at + 1, piece.data() + 1, piece.size() - 1) == 0;
        },
        [](std::size_t) { return true; });
}

bool startsWordAt(std::string_view title, std::size_t at) {
    return at == 0 || title[at - 1] == ' ';
}

// The piece in the title, its bytes in one word or running on into the
// words after it; accept(at) as for findEach.
template <class Accept>
bool findJoined(std::string_view title, std::string_view piece, Accept accept) {
    if (piece.empty())
        return false;
    const char* const base = title.data();
    std::size_t i = 0;
    while (i < title.size()) {
        const void* hit = std::memchr(base + i, piece.front(), title.size() - i);
        if (hit == nullptr)
            return false;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        if (joinedEnd(title, at, piece) != std::string_view::npos && accept(at))
            return true;
        i = at + 1;
    }
    return false;
}

// Pieces run together that start a word of the title (and may go on into
// the words after it) or start the set name.
bool startsAWord(const GameText& game, std::string_view group) {
    return game.setName.starts_with(group) || findJoined(game.title, group, [&](std::size_t at) {
               return startsWordAt(game.title, at);
           });
}

bool anywhere(const GameText& game, std::string_view piece) {
    return contains(game.setName, piece) ||
           findJoined(game.title, piece, [](std::size_t) { return true; });
}

// How near the text comes to the piece, spaces skipped: 2 when it holds
// the piece as it is, 1 with at most one byte wrong, missing or extra, 0
// otherwise. Bit-parallel, a bit per byte of the piece: exact holds the
// prefixes that end here as they are, typo those with one edit. A space
// leaves both as they were, without a branch.
int nearness(const PreparedQuery::Piece& piece, std::string_view text) {
    const std::uint64_t done = std::uint64_t{1} << (piece.text.size() - 1);
    std::uint64_t exact = 0;
    std::uint64_t typo = 1;
    std::uint64_t typoDone = 0;
    for (const char c : text) {
        const std::uint64_t here = piece.places[static_cast<unsigned char>(c)];
        const std::uint64_t keep = -static_cast<std::uint64_t>(c == ' ');
        const std::uint64_t nextExact = ((exact << 1) | 1) & here;
        // Matched on, a byte put in place of the piece's next one, a byte
        // too many in the text, a byte of the piece left out.
        const std::uint64_t nextTypo =
            (((typo << 1) | 1) & here) | (exact << 1) | 1 | exact | (nextExact << 1);
        exact = (exact & keep) | (nextExact & ~keep);
        typo = (typo & keep) | (nextTypo & ~keep);
        if (exact & done)
            return 2;
        typoDone |= typo;
    }
    return (typoDone & done) != 0 ? 1 : 0;
}

// The same of the title and the set name: the nearer of the two.
int nearnessInGame(const PreparedQuery::Piece& piece, const GameText& game) {
    const int title = nearness(piece, game.title);
    return title == 2 ? 2 : std::max(title, nearness(piece, game.setName));
}

// Per byte, its bit of followerBit: letters and digits one each, the
// other bytes (above 127, or punctuation in a set name) sharing the rest.
constexpr std::array<std::uint64_t, 256> followerBits = [] {
    std::array<std::uint64_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int bit = c >= 'a' && c <= 'z'   ? c - 'a'
                        : c >= '0' && c <= '9' ? 26 + c - '0'
                                               : 36 + c % 28;
        table[static_cast<std::size_t>(c)] = std::uint64_t{1} << bit;
    }
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = table[static_cast<std::size_t>(c - 'A' + 'a')];
    return table;
}();

struct Near {
    bool exact = false;
    std::uint64_t followers = 0; // the bytes right after a match with one edit
};

// nearness for a piece of any length up to 64, which also gathers the
// byte after each place where the piece ends with one edit: the next one
// that is no space.
void nearWithFollowers(const PreparedQuery::Piece& piece, std::string_view text, Near& found) {
    const std::uint64_t done = std::uint64_t{1} << (piece.text.size() - 1);
    std::uint64_t exact = 0;
    std::uint64_t typo = 1;
    std::uint64_t after = 0; // every bit right after a match with one edit
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const std::uint64_t here = piece.places[b];
        const std::uint64_t keep = -static_cast<std::uint64_t>(c == ' ');
        found.followers |= followerBits[b] & after & ~keep;
        const std::uint64_t nextExact = ((exact << 1) | 1) & here;
        const std::uint64_t nextTypo =
            (((typo << 1) | 1) & here) | (exact << 1) | 1 | exact | (nextExact << 1);
        exact = (exact & keep) | (nextExact & ~keep);
        typo = (typo & keep) | (nextTypo & ~keep);
        if (exact & done) {
            found.exact = true;
            return;
        }
        after = -static_cast<std::uint64_t>((typo & done) != 0);
    }
}

} // namespace

void MatchTexts::clear() {
    entries_.clear();
    byPosition_.clear();
    bytes_.clear();
}

void MatchTexts::reserve(std::size_t games, std::size_t bytes) {
    entries_.reserve(entries_.size() + games);
    bytes_.reserve(bytes_.size() + bytes);
    if (byPosition_.size() < games)
        byPosition_.resize(games, absent);
}

std::uint32_t MatchTexts::of(const GameEntry& game, const KindOf& kindOf) {
    if (game.position < byPosition_.size()) {
        const std::uint32_t k = byPosition_[game.position];
        if (k != absent)
            return k;
    } else {
        // Lists grow by thousands at a time: room for the rest at once.
        byPosition_.resize(std::max<std::size_t>(game.position + 1, byPosition_.size() * 2),
                           absent);
        if (bytes_.capacity() == 0)
            bytes_.reserve(byPosition_.size() * 56);
    }
    const std::uint32_t k =
        add(&game, game.description(), game.name(), kindOf ? kindOf(game) : GameKind{});
    byPosition_[game.position] = k;
    return k;
}

std::uint32_t MatchTexts::add(const GameEntry* game, std::string_view description,
                              std::string_view setName, GameKind kind) {
    description = description.substr(0, longest);
    setName = setName.substr(0, longest);
    const std::size_t size = description.size();
    const std::size_t start = bytes_.size();
    bytes_.resize(start + size + setName.size());
    char* const title = bytes_.data() + start;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = titleWord(loadBytes(description.data() + i, 8));
        for (std::size_t k = 0; k < 8; ++k, word >>= 8)
            title[i + k] = static_cast<char>(word & 0xff);
    }
    for (; i < size; ++i)
        title[i] = static_cast<char>(titleBytes[static_cast<unsigned char>(description[i])]);
    std::transform(setName.begin(), setName.end(), title + size, fold);
    Entry entry{};
    entry.at = static_cast<std::uint32_t>(start);
    entry.position = game ? game->position : absent;
    entry.titleLength = static_cast<std::uint16_t>(size);
    entry.setLength = static_cast<std::uint16_t>(setName.size());
    std::size_t nameEnd = size;
    for (const char bracket : {'(', '['})
        if (const void* at = std::memchr(description.data(), bracket, size))
            nameEnd = std::min(nameEnd, static_cast<std::size_t>(static_cast<const char*>(at) -
                                                                 description.data()));
    while (nameEnd > 0 && title[nameEnd - 1] == ' ')
        --nameEnd;
    entry.nameEnd = static_cast<std::uint16_t>(nameEnd);
    entry.kind = kind;
    entries_.push_back(entry);
    return static_cast<std::uint32_t>(entries_.size() - 1);
}

GameText MatchTexts::text(std::uint32_t k) const {
    const Entry& entry = entries_[k];
    const char* const title = bytes_.data() + entry.at;
    GameText text;
    text.title = std::string_view(title, entry.titleLength);
    text.nameEnd = entry.nameEnd;
    text.setName = std::string_view(title + entry.titleLength, entry.setLength);
    return text;
}

PreparedQuery prepareQuery(const FilterQuery& query) {
    PreparedQuery prepared;
    prepared.query = &query;
    prepared.pieces.resize(query.pieces.size());
    for (std::size_t k = 0; k < query.pieces.size(); ++k) {
        PreparedQuery::Piece& piece = prepared.pieces[k];
        piece.text = query.pieces[k];
        const std::size_t size = piece.text.size();
        piece.typo = size >= typoLength && size <= 64;
        if (!piece.typo)
            continue;
        for (std::size_t i = 0; i < size; ++i)
            piece.places[static_cast<unsigned char>(piece.text[i])] |= std::uint64_t{1} << i;
    }
    prepared.longestFirst.resize(query.pieces.size());
    for (std::size_t k = 0; k < query.pieces.size(); ++k)
        prepared.longestFirst[k] = static_cast<std::uint32_t>(k);
    std::stable_sort(prepared.longestFirst.begin(), prepared.longestFirst.end(),
                     [&](std::uint32_t a, std::uint32_t b) {
                         return query.pieces[a].size() > query.pieces[b].size();
                     });
    prepared.covered.resize(query.pieces.size() + 1);
    prepared.inexact.resize(query.pieces.size());
    return prepared;
}

MatchRank rankOf(PreparedQuery& prepared, const GameText& game) {
    const FilterQuery& query = *prepared.query;
    const std::size_t count = prepared.pieces.size();
    // Every rank but the last needs each piece as it is in the title (its
    // words run together) or the set name; most games fail here, on the
    // longest piece.
    // Pieces that may have a typo are looked for once, both ways at once.
    bool anyInexact = false;
    for (const std::uint32_t k : prepared.longestFirst) {
        const PreparedQuery::Piece& piece = prepared.pieces[k];
        const int found = piece.typo                   ? nearnessInGame(piece, game)
                          : anywhere(game, piece.text) ? 2
                                                       : 0;
        if (found == 0)
            return MatchRank::None;
        prepared.inexact[k] = found == 1;
        anyInexact = anyInexact || found == 1;
    }
    if (!anyInexact) {
        if (game.setName == query.joined)
            return MatchRank::SetName;
        // The pieces from the title's first word on, each at a word's start.
        std::size_t at = 0;
        while (at < game.title.size() && game.title[at] == ' ')
            ++at;
        for (std::size_t k = 0; k < count && at != std::string_view::npos; ++k) {
            if (k > 0) {
                const std::size_t end = at;
                while (at < game.title.size() && game.title[at] == ' ')
                    ++at;
                if (at == end)
                    at = std::string_view::npos;
            }
            if (at != std::string_view::npos)
                at = joinedEnd(game.title, at, prepared.pieces[k].text);
        }
        if (at != std::string_view::npos)
            return at == game.nameEnd ? MatchRank::TitleName : MatchRank::TitleStart;
        // From the last piece back: covered[k] when pieces k on can be
        // taken in runs of up to four that each start a word.
        constexpr std::size_t longestRun = 4;
        std::vector<char>& covered = prepared.covered;
        covered[count] = 1;
        for (std::size_t k = count; k-- > 0;) {
            covered[k] = 0;
            for (std::size_t last = k; last < count && last < k + longestRun; ++last)
                if (covered[last + 1] && startsAWord(game, query.group(k, last))) {
                    covered[k] = 1;
                    break;
                }
        }
        if (covered[0])
            return MatchRank::WordStarts;
        bool inside = true;
        for (std::size_t k = 0; k < count && inside; ++k)
            inside = contains(game.title, prepared.pieces[k].text) ||
                     contains(game.setName, prepared.pieces[k].text);
        if (inside)
            return MatchRank::InsideWords;
    }
    // Each piece on its own: within a word, starting one, or with a typo.
    for (std::size_t k = 0; k < count; ++k) {
        if (prepared.inexact[k])
            continue;
        const PreparedQuery::Piece& piece = prepared.pieces[k];
        // Found as it is, so it has a typo place too where it may lack both.
        if (!contains(game.title, piece.text) && !contains(game.setName, piece.text) &&
            !startsAWord(game, piece.text) && !piece.typo)
            return MatchRank::None;
    }
    return MatchRank::OneTypo;
}

std::uint64_t followerBit(char c) {
    return followerBits[static_cast<unsigned char>(c)];
}

PreparedQuery prepareGrowth(const FilterQuery& query) {
    PreparedQuery prepared = prepareQuery(query);
    PreparedQuery::Piece& last = prepared.pieces.back();
    // Its places for nearWithFollowers; it is still matched as it is.
    for (std::size_t i = 0; i < last.text.size(); ++i)
        last.places[static_cast<unsigned char>(last.text[i])] |= std::uint64_t{1} << i;
    return prepared;
}

std::uint64_t growthOf(PreparedQuery& prepared, const GameText& game) {
    const std::size_t last = prepared.pieces.size() - 1;
    Near found;
    nearWithFollowers(prepared.pieces[last], game.title, found);
    if (!found.exact)
        nearWithFollowers(prepared.pieces[last], game.setName, found);
    if (!found.exact && found.followers == 0)
        return 0;
    // The other pieces stay as they are: a game must hold them now.
    for (std::size_t k = 0; k < last; ++k) {
        const PreparedQuery::Piece& piece = prepared.pieces[k];
        const bool held =
            piece.typo ? nearnessInGame(piece, game) != 0 : anywhere(game, piece.text);
        if (!held)
            return 0;
    }
    if (!found.exact)
        return found.followers;
    return rankOf(prepared, game) == MatchRank::None ? anyFollower : 0;
}
