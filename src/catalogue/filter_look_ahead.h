// What the ranked filter works out while nothing is typed, for the letter
// that may come next. A piece of typoLength letters is the first that may
// match with one letter wrong, missing or extra, so it may let through rows
// its shorter self did not: without this work the letter that makes it so
// ranks every row of the list again, where every other letter ranks only
// the rows shown.
//
// While the text's last piece has typoLength - 1 letters, the look-ahead
// goes over the rows of the list, a few at a time, and keeps those that do
// not match now but may once one byte is added to that piece, with the
// bytes that may do it (growthOf). When that byte comes, the filter ranks
// only the rows it showed and those kept for that byte, and every row the
// look-ahead had not reached yet: the same rows in the same order as
// ranking every row, sooner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/filter_query.h"

struct RowFilter;
struct RowList;

struct FilterLookAhead {
    // The list it goes over, for the filter's text as it is now; nullptr
    // when that text is not one it works for.
    const RowList* list = nullptr;
    std::size_t reached = 0; // the rows gone over, the list's first ones
    // The rows kept, ascending, and for each the bytes (followerBit) that
    // may make it match.
    std::vector<std::uint32_t> positions;
    std::vector<std::uint64_t> followers;
    // The rows ranked when the byte comes; kept for its capacity.
    std::vector<std::uint32_t> candidates;
};

// Begins the look-ahead for the filter's text as it is now, or drops it
// when that text is not one it works for (the filter calls it after each
// new text or list).
void startLookAhead(RowFilter& filter);
void dropLookAhead(RowFilter& filter);

// Whether rows are left for the look-ahead to go over.
bool lookAheadPending(const RowFilter& filter);

// Goes over up to that many rows more; true when no row is left.
bool advanceLookAhead(RowFilter& filter, std::size_t rows);

// For the filter, at a new text for the list: whether it is the text the
// look-ahead works for with one byte added to its last piece; then the rows
// to rank (filter.lookAhead.candidates, ascending), made of the rows shown
// at the text before, which they must be.
bool lookAheadFits(const RowFilter& filter, const RowList& list, const FilterQuery& newer);
void makeLookAheadCandidates(RowFilter& filter, char added);
