// The ranked filter's look-ahead: the rows a piece grown to typoLength
// letters may let through, gone over a few at a time.
#include "catalogue/filter_look_ahead.h"

#include <algorithm>

#include "catalogue/row_filter.h"

void dropLookAhead(RowFilter& filter) {
    FilterLookAhead& ahead = filter.lookAhead;
    ahead.list = nullptr;
    ahead.reached = 0;
    ahead.positions.clear();
    ahead.followers.clear();
}

void startLookAhead(RowFilter& filter) {
    dropLookAhead(filter);
    const FilterQuery& query = filter.query;
    if (filter.ranked && filter.list != nullptr && filter.rowTextsList == filter.list &&
        !query.empty() && query.pieces.back().size() + 1 == typoLength)
        filter.lookAhead.list = filter.list;
}

namespace {

bool rowsPending(const RowFilter& filter) {
    const FilterLookAhead& ahead = filter.lookAhead;
    return ahead.list != nullptr && ahead.list == filter.rowTextsList &&
           ahead.reached < filter.rowTexts.size();
}

} // namespace

bool lookAheadPending(const RowFilter& filter) {
    return rowsPending(filter) || listTextsPending(filter);
}

bool advanceLookAhead(RowFilter& filter, std::size_t rows) {
    // A list attached since: which texts its rows have comes first, as the
    // first letter typed needs it.
    if (listTextsPending(filter)) {
        prepareListTexts(filter);
        return !rowsPending(filter);
    }
    if (!rowsPending(filter))
        return true;
    FilterLookAhead& ahead = filter.lookAhead;
    PreparedQuery prepared = prepareGrowth(filter.query);
    const std::vector<std::uint32_t>& rowTexts = filter.rowTexts;
    const std::size_t end = std::min(rowTexts.size(), ahead.reached + rows);
    // As the filter ranks rows: each game's texts fetched a few rows ahead.
    constexpr std::size_t fetch = 8;
    for (std::size_t k = ahead.reached; k < end; ++k) {
        if (k + 2 * fetch < end)
            filter.texts.prefetchRecord<0>(rowTexts[k + 2 * fetch]);
        if (k + fetch < end)
            filter.texts.prefetchBytes<0>(rowTexts[k + fetch]);
        const std::uint64_t followers = growthOf(prepared, filter.texts.text(rowTexts[k]));
        if (followers == 0)
            continue;
        ahead.positions.push_back(static_cast<std::uint32_t>(k));
        ahead.followers.push_back(followers);
    }
    ahead.reached = end;
    return end == rowTexts.size();
}

bool lookAheadFits(const RowFilter& filter, const RowList& list, const FilterQuery& newer) {
    const FilterLookAhead& ahead = filter.lookAhead;
    const FilterQuery& older = filter.query;
    if (ahead.list != &list || filter.list != &list || filter.rowTextsList != &list ||
        older.pieces.size() != newer.pieces.size() || older.empty())
        return false;
    const std::size_t last = older.pieces.size() - 1;
    for (std::size_t k = 0; k < last; ++k)
        if (older.pieces[k] != newer.pieces[k])
            return false;
    return newer.pieces[last].size() == older.pieces[last].size() + 1 &&
           newer.pieces[last].starts_with(older.pieces[last]);
}

void makeLookAheadCandidates(RowFilter& filter, char added) {
    FilterLookAhead& ahead = filter.lookAhead;
    const std::uint64_t bit = followerBit(added);
    std::vector<std::uint32_t>& out = ahead.candidates;
    out.clear();
    // Of the rows gone over: those kept for the byte, and those the text
    // before matched, shown or left out by the Show menu (none of them is
    // kept: a kept row does not match now). Then every row not gone over.
    const auto reached = static_cast<std::uint32_t>(ahead.reached);
    for (std::size_t j = 0; j < ahead.positions.size(); ++j)
        if ((ahead.followers[j] & bit) != 0)
            out.push_back(ahead.positions[j]);
    for (const std::vector<std::uint32_t>* matched : {&filter.matched, &filter.leftOutByStanding}) {
        const std::size_t kept = out.size();
        const auto end = std::lower_bound(matched->begin(), matched->end(), reached);
        out.insert(out.end(), matched->begin(), end);
        std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kept), out.end());
    }
    for (std::uint32_t position = reached; position < filter.rowTexts.size(); ++position)
        out.push_back(position);
}
