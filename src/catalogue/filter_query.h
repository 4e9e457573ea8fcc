// The plain words typed into the game list's filter (the fact words are
// taken out before, see fact_filter.h), taken apart for ranking.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A piece of this many letters or more also matches with one letter wrong,
// missing or extra.
inline constexpr std::size_t typoLength = 5;

struct FilterQuery {
    // The runs of letters and digits typed, ASCII capitals folded, in the
    // order typed: "Ms. Pac-Man" gives "ms" "pac" "man". Spaces and ASCII
    // punctuation separate; bytes above 127 count as letters.
    std::vector<std::string> pieces;
    std::string joined;                    // the pieces one after another
    std::vector<std::uint32_t> pieceStart; // where each piece starts in joined, and its end

    bool empty() const { return pieces.empty(); }
    // Pieces first to last, joined: a part of `joined`.
    std::string_view group(std::size_t first, std::size_t last) const {
        return std::string_view(joined).substr(pieceStart[first],
                                               pieceStart[last + 1] - pieceStart[first]);
    }
};

// The pieces of the plain words, as filterWords gives them (split at white
// space, folded).
FilterQuery queryOfWords(const std::vector<std::string>& words);

// True when every row that `newer` lets through was let through by `older`,
// so that only those rows need testing again: the same pieces with the last
// one longer, or more pieces after them. A piece that grows to five letters
// may match with a letter wrong, which its shorter self could not, so it
// does not narrow.
bool narrowsQuery(const FilterQuery& older, const FilterQuery& newer);
