// How well a game matches what is typed into the filter: its title and set
// name prepared once per list, the typed pieces once per text, and the rank
// of each game from those two.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/filter_query.h"
#include "catalogue/game_list.h"

// Best first. Each rank asks of every typed piece (see FilterQuery):
enum class MatchRank : std::uint8_t {
    None = 0,
    SetName = 1,     // the pieces joined are the set name ("sf2", "sf 2")
    TitleName = 2,   // ... are the title up to its first parenthesis or bracket
    TitleStart = 3,  // the title starts with them, each piece at a word's start
    WordStarts = 4,  // each starts a word of the title or starts the set name,
                     // in any order; pieces next to each other may be joined
                     // to do so ("pacman" for "Pac-Man")
    InsideWords = 5, // each lies within a word of the title or the set name
    OneTypo = 6,     // as one of the above, or with one letter wrong, missing
                     // or extra when it has typoLength letters or more
};
inline constexpr int rankCount = 6;

// What a game's facts say of it, where they are known: among games of one
// rank, parents come before clones and working games (good or imperfect)
// before preliminary ones. Unknown is a working parent.
struct GameKind {
    bool clone = false;
    bool preliminary = false;
};
using KindOf = std::function<GameKind(const GameEntry&)>;

// A game's title and set name as matching reads them: the title folded
// with every byte that is no letter or digit made a space, so that a
// word starts at the start or after a space ("Pac-Man (Midway)" is
// "pac man  midway "), and the set name folded.
struct GameText {
    std::string_view title;
    std::uint32_t nameEnd = 0; // the end of the title's last word before its first '(' or '['
    std::string_view setName;
};

// Games in that form, side by side in one block, so that a keystroke reads
// them in one sweep. A game's texts are made the first time they are asked
// for and kept by its place in its list (GameEntry::position), checked
// against that place: entries and their texts do not change while they
// live, so the texts are made once per run, not once per list shown. The
// texts are of one list's games (the ROM sets), dropped with them.
class MatchTexts {
  public:
    static constexpr std::uint32_t absent = 0xffffffffu;
    // A title is matched on its first 65535 bytes, a set name likewise.
    static constexpr std::size_t longest = 0xffff;

    // What orders games of one rank.
    struct Order {
        std::uint16_t shownLength; // the title's length in bytes, at most 65535
        GameKind kind;
    };

    void clear();
    bool empty() const { return entries_.empty(); }
    // Room for the texts of that many games of that many bytes (titles and
    // set names), made at once: grown by doubling instead, the block and
    // the records would hold about twice what they need at 45,000 games.
    // Throws std::bad_alloc.
    void reserve(std::size_t games, std::size_t bytes);
    // The game's texts, made now when they are not there; facts are asked
    // for then. Throws std::bad_alloc.
    std::uint32_t of(const GameEntry& game, const KindOf& kindOf);
    // Whether k holds the texts of that game.
    bool holds(std::uint32_t k, const GameEntry* game) const {
        return k < entries_.size() && entries_[k].position == game->position;
    }
    // For a game's texts made anew every time they are asked for.
    std::uint32_t add(const GameEntry* game, std::string_view title, std::string_view setName,
                      GameKind kind);
    GameText text(std::uint32_t k) const;
    // Fetching ahead: the record of k, then (once that is there) its bytes.
    // Locality 0 for a sweep over every game that is read once, which
    // should not push out of the caches what the window paints next.
    template <int locality = 3> void prefetchRecord(std::uint32_t k) const {
        if (k < entries_.size())
            __builtin_prefetch(&entries_[k], 0, locality);
    }
    template <int locality = 3> void prefetchBytes(std::uint32_t k) const {
        if (k < entries_.size())
            __builtin_prefetch(bytes_.data() + entries_[k].at, 0, locality);
    }
    Order order(std::uint32_t k) const { return {entries_[k].titleLength, entries_[k].kind}; }

  private:
    // Sixteen bytes a game: a keystroke reads every one of them.
    struct Entry {
        std::uint32_t at;       // in bytes_: the title, then the set name
        std::uint32_t position; // the game's, or absent
        std::uint16_t titleLength;
        std::uint16_t nameEnd;
        std::uint16_t setLength;
        GameKind kind;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> byPosition_; // entries_ index, or absent
    std::string bytes_;
};

// The pieces of one query, with what matching with a typo needs of each,
// and room for the work of one game at a time.
struct PreparedQuery {
    const FilterQuery* query = nullptr;
    struct Piece {
        std::string_view text;
        // For pieces of typoLength to 64 letters: per byte, the places in
        // the piece that hold it.
        bool typo = false;
        std::array<std::uint64_t, 256> places{};
    };
    std::vector<Piece> pieces;
    std::vector<std::uint32_t> longestFirst; // the order of the quick test
    std::vector<char> covered;               // scratch for the word starts
    std::vector<char> inexact;               // scratch: pieces found only with a typo
};

PreparedQuery prepareQuery(const FilterQuery& query);

// MatchRank::None when the game does not match. The query has pieces.
MatchRank rankOf(PreparedQuery& query, const GameText& game);

// For a query whose last piece has typoLength - 1 letters, the byte that
// would grow it to typoLength (where it first may match with a typo): a
// bit of 64 for each byte, a few bytes sharing one.
std::uint64_t followerBit(char c);
inline constexpr std::uint64_t anyFollower = ~std::uint64_t{0};

// That query prepared for growthOf. Its rankOf is as prepareQuery's.
PreparedQuery prepareGrowth(const FilterQuery& query);

// The bytes (followerBit) that, added to the last piece, may make a game
// match that this query does not match: 0 for none, anyFollower for every
// byte. A piece one byte longer is held with one edit only where the
// shorter one is held as it is, or held with one edit and followed by that
// byte (spaces skipped): so a game that holds the shorter one nowhere as
// it is may only match with one of the bytes that follow its near
// matches, and one that holds it as it is either matches now or may match
// with any byte (the typo rule takes pieces that the exact rule does not:
// "stre" is no match for "Bus Treasure", "stree" is).
std::uint64_t growthOf(PreparedQuery& query, const GameText& game);
