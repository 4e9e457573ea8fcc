// The filter of the game list: of the rows of one list, those that match
// the words typed, best match first (see MatchRank), and pass the fact
// words typed (fact_filter.h), which narrow and never order; among matches
// of one rank, parents before clones, working games before preliminary
// ones, a shorter title before a longer one, then the list's own order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/fact_filter.h"
#include "catalogue/filter_look_ahead.h"
#include "catalogue/filter_query.h"
#include "catalogue/match_rank.h"
#include "catalogue/rom_list.h"

// The words of a filter text for the plain filter: split at ASCII white
// space, ASCII capitals folded to lower case as compareText folds them;
// every other byte is kept.
std::vector<std::string> filterWords(std::string_view text);

// The plain filter's test: each word (folded, as filterWords gives them)
// occurs in the row's description or in its game's set name; a word does
// not span the two. True for no words at all.
bool rowMatchesWords(const RomListNode& row, const std::vector<std::string>& words);

// The rows shown of one list. The vectors keep their capacity from one
// text to the next, so that a keystroke allocates nothing per row. The
// positions are only valid while the list is unchanged: after rows were
// inserted into it or removed from it, applyFilter must run again before
// they are read.
struct RowFilter {
    std::string text;               // as typed
    std::vector<std::string> words; // filterWords(text) but the fact words
    FilterQuery query;              // the words taken apart for ranking
    // False: the plain filter, every row whose texts hold each word, in the
    // list's order. Kept to measure the ranked one against.
    bool ranked = true;
    // The fact words typed (folded, as typed), the conditions they make,
    // and what was wrong with those the program does not know ("unknown
    // key color"; such a word is matched as a plain word too).
    std::vector<std::string> factWords;
    std::vector<FactCondition> conditions;
    std::string problem;
    // Conditions that stay whatever is typed (the Show menu's), and the
    // facts the conditions are tested on (nullptr: none known yet).
    std::vector<FactCondition> standing;
    // ShownGames as chosen; `standing` is made of it where facts come.
    unsigned shownGames = 0;
    // MAME's facts (its audit) are still to come: until then the standing
    // conditions let through a game whose facts (audit) are not known,
    // rather than leave the list empty while MAME works.
    bool factsToCome = false;
    bool auditToCome = false;
    // MAME's facts (its audit) will not come: the marks that need them stay
    // in shownGames, for the state file, but are not applied, as on an
    // emulator that lists no facts.
    bool factsLacking = false;
    bool auditLacking = false;
    const GameFacts* facts = nullptr;
    const GameAudit* audit = nullptr; // MAME's audit of the sets (nullptr: none yet)
    // Where the games' facts are known, what they say of each; asked once
    // per game, when its texts are made. Set it through setKindOf.
    KindOf kindOf;

    const RowList* list = nullptr;      // what the positions index
    std::vector<std::uint32_t> shown;   // positions in the order shown
    std::vector<std::uint32_t> matched; // the same positions, ascending
    // The rows that match what is typed but that the standing conditions
    // leave out, ascending: the count says how many the Show menu hides,
    // and a text typed on tests them again.
    std::vector<std::uint32_t> leftOutByStanding;
    // Where matched[k] is shown (the ranked filter only).
    std::vector<std::uint32_t> placeOfMatched;

    // The games' texts as matching reads them, and which of them each row
    // of the list has, made at the first text that needs them after
    // applyFilter.
    MatchTexts texts;
    std::vector<std::uint32_t> rowTexts;
    const RowList* rowTextsList = nullptr;
    // The game of each row (its GameEntry::position, noGame for none),
    // made with rowTexts; and at each text with conditions what they make
    // of each game (shown, left out, or left out by the standing ones
    // alone), by position, the last byte for a row whose game has no facts
    // and no audit.
    static constexpr std::uint32_t noGame = UINT32_MAX;
    std::vector<std::uint32_t> rowEntries;
    std::vector<std::uint8_t> passing;
    // Scratch for the order: a rank and kind per match, a count per
    // order key.
    std::vector<std::uint16_t> keys;
    std::vector<std::uint32_t> counts;
    // The rows the next letter may let through, worked out while nothing
    // is typed (the window's idle time).
    FilterLookAhead lookAhead;

    // With no words and no conditions every row is shown in the list's
    // order and the positions are not kept.
    bool active() const {
        return (ranked ? !query.empty() : !words.empty()) || !conditions.empty() ||
               !standing.empty();
    }
};

// The Show menu's kinds of games (ShownGames) left out from now on, but
// for the marks that need what is lacking; the list must be filtered
// again (applyFilter).
void setShownGames(RowFilter& filter, unsigned shown);

// What the standing conditions wait for: whether they name facts still
// to come, or the audit still to come.
bool standingWaitsForFacts(const RowFilter& filter);
bool standingWaitsForAudit(const RowFilter& filter);

// The texts of every game of the list, made ahead so that no keystroke
// waits for them (a start-up step). Throws std::bad_alloc.
void prepareFilterTexts(RowFilter& filter, const GameList& games);

// Whether the ranked filter's list lacks which texts its rows have (a list
// just attached, or filtered anew with nothing typed), and making that now:
// the window does it while nothing is typed, so that the first letter does
// not wait for it. Throws std::bad_alloc.
bool listTextsPending(const RowFilter& filter);
void prepareListTexts(RowFilter& filter);

// What orders games of one rank where the games' facts say it (none:
// every game counts as a working parent). The texts made so far are
// dropped, to be made again (prepareFilterTexts, or the next text typed).
void setKindOf(RowFilter& filter, KindOf kindOf);

// Clones after parents and preliminary games after working ones, as the
// filter's facts (filter.facts) say; the texts of the games are made again.
void orderByFacts(RowFilter& filter, const GameList& games);

// The list (which may have changed) filtered anew by the filter's text.
void applyFilter(RowFilter& filter, const RowList& list);

// How many rows that match what is typed the Show menu leaves out.
inline std::size_t leftOutByStandingCount(const RowFilter& filter) {
    return filter.active() ? filter.leftOutByStanding.size() : 0;
}

// A new text for the same or another list. When the list is the one last
// filtered and the new text narrows the old one (the user typed on), only
// the rows shown before are tested again.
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
