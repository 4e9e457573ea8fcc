// The filter of the game list: of the rows of one list, those whose
// description or set name holds every word typed, in the list's order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/fact_filter.h"
#include "catalogue/rom_list.h"

// The words of a filter text: split at ASCII white space, ASCII capitals
// folded to lower case as compareText folds them; every other byte is kept.
std::vector<std::string> filterWords(std::string_view text);

// True when each word (folded, as filterWords gives them) occurs in the
// row's description or in its game's set name; a word does not span the
// two. True for no words at all.
bool rowMatchesWords(const RomListNode& row, const std::vector<std::string>& words);

// The rows shown of one list. `shown` holds positions in that list,
// ascending, and keeps its capacity from one text to the next, so that a
// keystroke allocates nothing per row. The positions are only valid while
// the list is unchanged: after rows were inserted into it or removed from
// it, applyFilter must run again before `shown` is read.
struct RowFilter {
    std::string text;               // as typed
    std::vector<std::string> words; // filterWords(text) but the fact words
    // The fact words typed (folded, as typed), the conditions they make,
    // and what was wrong with those the program does not know ("unknown
    // key color"; such a word is matched as a plain word too).
    std::vector<std::string> factWords;
    std::vector<FactCondition> conditions;
    std::string problem;
    // Conditions that stay whatever is typed (the Show menu's), and the
    // facts the conditions are tested on (nullptr: none known yet).
    std::vector<FactCondition> standing;
    unsigned shownGames = 0; // ShownGames, what `standing` is made of
    const GameFacts* facts = nullptr;

    const RowList* list = nullptr; // what `shown` indexes
    std::vector<std::uint32_t> shown;

    // With no words and no conditions every row is shown and `shown` is
    // not kept.
    bool active() const { return !words.empty() || !conditions.empty() || !standing.empty(); }
};

// The Show menu's kinds of games (ShownGames) left out from now on; the
// list must be filtered again (applyFilter).
void setShownGames(RowFilter& filter, unsigned shown);

// Whether the row passes the filter's words and conditions.
bool rowMatchesFilter(const RowFilter& filter, const RomListNode& row);

// Tests every row of the list against the filter's words.
void applyFilter(RowFilter& filter, const RowList& list);

// A new text for the same or another list. When the list is the one last
// filtered and each old word occurs in one of the new words (the user typed
// on), every row the new text shows was shown before, so only those rows
// are tested again.
void setFilterText(RowFilter& filter, const RowList& list, std::string_view text);

// How many rows the filter shows of its list.
inline std::size_t shownCount(const RowFilter& filter, const RowList& list) {
    return filter.active() ? filter.shown.size() : list.size();
}
// The row shown at a place, or nullptr past the end.
RomListNode* shownRow(const RowFilter& filter, const RowList& list, std::size_t place);
// Where a row of the list is shown, or nothing (npos) when the filter
// leaves it out or it is not in the list. Two binary searches.
std::size_t placeOfRow(const RowFilter& filter, const RowList& list, const RomListNode* row);
inline constexpr std::size_t notShown = static_cast<std::size_t>(-1);
