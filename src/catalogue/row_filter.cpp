// The game list's filter: each row ranked against the typed pieces over
// the list's prepared texts, the matches ordered by one counting sort; and
// the plain filter, a substring search of folded words over the
// description and the set name of each row.
#include "catalogue/row_filter.h"

#include <algorithm>
#include <array>
#include <bit>

#include "host/compare_text.h"

namespace {

constexpr std::array<unsigned char, 256> foldTable = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] =
            static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}();

inline unsigned char fold(char c) {
    return foldTable[static_cast<unsigned char>(c)];
}

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the folded word occurs in the text, folding the text as it goes.
// Descriptions are short (15 to 70 bytes), so building a search table per
// word would not pay; instead eight bytes at a time are folded and
// searched for the word's first byte, and only there is the rest compared.
bool containsFolded(std::string_view text, std::string_view word) {
    if (word.size() > text.size())
        return false;
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const unsigned char first = static_cast<unsigned char>(word.front());
    const std::uint64_t firsts = first * ones;
    const std::size_t starts = text.size() - word.size() + 1;
    const auto restMatches = [&](std::size_t i) {
        for (std::size_t k = 1; k < word.size(); ++k)
            if (fold(text[i + k]) != static_cast<unsigned char>(word[k]))
                return false;
        return true;
    };
    std::size_t i = 0;
    for (; i + 8 <= starts; i += 8) {
        // A zero byte of x is a byte equal to the first one; the lowest
        // marked byte is exact, those above it may be false alarms, which
        // restMatches and the byte compare below sort out.
        const std::uint64_t x = foldWord(loadBytes(text.data() + i, 8)) ^ firsts;
        std::uint64_t hits = (x - ones) & ~x & (0x80 * ones);
        while (hits != 0) {
            const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            if (fold(text[at]) == first && restMatches(at))
                return true;
            hits &= hits - 1;
        }
    }
    for (; i < starts; ++i)
        if (fold(text[i]) == first && restMatches(i))
            return true;
    return false;
}

// Every old word occurs in one of the new ones: what the new words show is
// then a part of what the old ones showed.
bool narrows(const std::vector<std::string>& older, const std::vector<std::string>& newer) {
    return std::all_of(older.begin(), older.end(), [&](const std::string& old) {
        return std::any_of(newer.begin(), newer.end(), [&](const std::string& word) {
            return word.find(old) != std::string::npos;
        });
    });
}

} // namespace

std::vector<std::string> filterWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSpace(text[i]))
            ++i;
        if (i > start) {
            std::string word(text.substr(start, i - start));
            for (char& c : word)
                c = static_cast<char>(fold(c));
            words.push_back(std::move(word));
        }
    }
    return words;
}

bool rowMatchesWords(const RomListNode& row, const std::vector<std::string>& words) {
    const std::string_view name = row.entry ? row.entry->name() : std::string_view();
    for (const std::string& word : words)
        if (!containsFolded(row.description(), word) && !containsFolded(name, word))
            return false;
    return true;
}

namespace {

bool namesAudit(const FactCondition& c) {
    return c.key == FactKey::Audit;
}

} // namespace

void setShownGames(RowFilter& filter, unsigned shown) {
    filter.shownGames = shown;
    filter.standing = shownGamesConditions(shown);
    // The audit follows the facts: without them, every mark lacks its own.
    if (filter.factsLacking)
        filter.standing.clear();
    else if (filter.auditLacking)
        std::erase_if(filter.standing, namesAudit);
    dropLookAhead(filter);
}

bool standingWaitsForFacts(const RowFilter& filter) {
    return filter.factsToCome && std::any_of(filter.standing.begin(), filter.standing.end(),
                                             [](const FactCondition& c) { return !namesAudit(c); });
}

bool standingWaitsForAudit(const RowFilter& filter) {
    return filter.auditToCome &&
           std::any_of(filter.standing.begin(), filter.standing.end(), namesAudit);
}

namespace {

// What the filter makes of a row or a game: left out by what is typed,
// shown, or matching what is typed but left out by the standing
// conditions.
enum Verdict : std::uint8_t { LeftOut, Shown, LeftOutByStanding };

Verdict verdictOf(const RowFilter& filter, const GameFacts& facts, const MachineFacts* machine,
                  const SetAudit* audit) {
    if (!passesFacts(facts, machine, filter.conditions, audit))
        return LeftOut;
    return passesFacts(facts, machine, filter.standing, audit,
                       {filter.factsToCome, filter.auditToCome})
               ? Shown
               : LeftOutByStanding;
}

Verdict rowVerdict(const RowFilter& filter, const RomListNode& row) {
    if (!rowMatchesWords(row, filter.words))
        return LeftOut;
    if (filter.conditions.empty() && filter.standing.empty())
        return Shown;
    static const GameFacts none;
    const GameFacts& facts = filter.facts ? *filter.facts : none;
    const MachineFacts* m = filter.facts ? facts.of(row.entry) : nullptr;
    const SetAudit* a = filter.audit ? filter.audit->of(row.entry) : nullptr;
    return verdictOf(filter, facts, m, a);
}

// Tests the rows at the given positions, in order, and keeps those that
// match, and apart those that only the standing conditions leave out. A row's texts lie wherever
// its list and its game put them, so one row after another would wait on memory three or four times
// each (the row, its description, its game, the set name): each step fetches what the step after it
// reads a few rows ahead, and the waits overlap.
template <class PositionAt, class Keep>
void testRows(const RowList& list, RowFilter& filter, std::size_t count, PositionAt positionAt,
              Keep keep) {
    constexpr std::size_t ahead = 16;
    const auto rowAt = [&](std::size_t k) { return list.rows[positionAt(k)].get(); };
    for (std::size_t i = 0; i < count + 3 * ahead; ++i) {
        if (i < count)
            __builtin_prefetch(rowAt(i));
        if (i >= ahead && i - ahead < count) {
            const RomListNode* row = rowAt(i - ahead);
            __builtin_prefetch(row->sortKey.data());
            __builtin_prefetch(row->entry);
        }
        if (i >= 2 * ahead && i - 2 * ahead < count) {
            const RomListNode* row = rowAt(i - 2 * ahead);
            if (row->entry)
                __builtin_prefetch(row->entry->name().data());
        }
        if (i >= 3 * ahead) {
            const std::size_t k = i - 3 * ahead;
            const Verdict verdict = rowVerdict(filter, *rowAt(k));
            if (verdict == Shown)
                keep(k);
            else if (verdict == LeftOutByStanding)
                filter.leftOutByStanding.push_back(positionAt(k));
        }
    }
}

// The plain filter over every row, or over the rows it showed before.
void applyPlain(RowFilter& filter, const RowList& list) {
    filter.shown.clear();
    filter.leftOutByStanding.clear();
    // Room for every row at once: the vector grows once per longer list,
    // not in steps as rows are kept.
    filter.shown.reserve(list.size());
    testRows(
        list, filter, list.size(), [](std::size_t k) { return k; },
        [&](std::size_t k) { filter.shown.push_back(static_cast<std::uint32_t>(k)); });
}

void narrowPlain(RowFilter& filter, const RowList& list) {
    // In place: the rows kept move down over those left out, never past
    // the one being read.
    std::vector<std::uint32_t>& shown = filter.shown;
    std::size_t kept = 0;
    // The standing conditions are the same as before: of the rows they left
    // out, those that still match what is typed are left out by them again.
    std::erase_if(filter.leftOutByStanding, [&](std::uint32_t position) {
        return rowVerdict(filter, *list.rows[position]) != LeftOutByStanding;
    });
    testRows(
        list, filter, shown.size(), [&](std::size_t k) { return shown[k]; },
        [&](std::size_t k) { shown[kept++] = shown[k]; });
    shown.resize(kept);
}

// Which texts each row of the list has, unless that is known already: the
// games' texts are made the first time, later lists of the same games only
// look them up. A row and its game lie wherever they were made: fetched a
// few rows ahead.
void prepareTexts(RowFilter& filter, const RowList& list) {
    if (filter.rowTextsList == &list && filter.rowTexts.size() == list.size())
        return;
    filter.rowTextsList = nullptr;
    filter.rowTexts.resize(list.size());
    filter.rowEntries.resize(list.size());
    constexpr std::size_t ahead = 16;
    const auto& rows = list.rows;
    const std::size_t count = rows.size();
    const bool making = filter.texts.empty();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 3 * ahead < count)
            __builtin_prefetch(rows[i + 3 * ahead].get());
        if (i + 2 * ahead < count)
            __builtin_prefetch(rows[i + 2 * ahead]->entry);
        // The games' texts are read only when the texts are made.
        if (making && i + ahead < count)
            if (const GameEntry* next = rows[i + ahead]->entry) {
                __builtin_prefetch(next->description().data());
                __builtin_prefetch(next->name().data());
            }
        if (i + ahead < count)
            filter.texts.prefetchRecord(rows[i + ahead]->filterTexts);
        const RomListNode& row = *rows[i];
        filter.rowEntries[i] = row.entry != nullptr ? row.entry->position : RowFilter::noGame;
        if (row.entry == nullptr) {
            filter.rowTexts[i] = filter.texts.add(nullptr, row.description(), {}, {});
            continue;
        }
        if (!filter.texts.holds(row.filterTexts, row.entry))
            row.filterTexts = filter.texts.of(*row.entry, filter.kindOf);
        filter.rowTexts[i] = row.filterTexts;
    }
    filter.rowTextsList = &list;
}

// The order of a match among the others: its rank, then its kind,
// then its length; equal keys keep the list's order.
constexpr std::size_t lengthSteps = 256;
constexpr std::size_t orderKeys = rankCount * 4 * lengthSteps;

std::uint16_t orderKey(MatchRank rank, const MatchTexts::Order& order) {
    const std::size_t group = (static_cast<std::size_t>(rank) - 1) * 4 +
                              (order.kind.clone ? 2 : 0) + (order.kind.preliminary ? 1 : 0);
    const std::size_t length = std::min<std::size_t>(order.shownLength, lengthSteps - 1);
    return static_cast<std::uint16_t>(group * lengthSteps + length);
}

// The conditions tested once per game, in the order of the games, from
// the facts' and the audit's tables by the game's place alone, instead of
// once per row through the row's game: a keystroke that changes a fact
// word tests every row, and each row's game, facts and audit are as many
// waits on memory.
void markPassingGames(RowFilter& filter) {
    static const GameFacts noFactsAtAll;
    const GameFacts& facts = filter.facts != nullptr ? *filter.facts : noFactsAtAll;
    const FactsTable* table = facts.table.get();
    const GameAudit* audit =
        filter.audit != nullptr && filter.audit->table ? filter.audit : nullptr;
    const std::size_t games =
        std::max(table != nullptr ? facts.ofEntry.size() : 0, audit ? audit->ofEntry.size() : 0);
    filter.passing.resize(games + 1);
    for (std::size_t i = 0; i <= games; ++i) {
        const MachineFacts* m = nullptr;
        if (table != nullptr && i < facts.ofEntry.size() && facts.ofEntry[i] != noFacts)
            m = &table->machines[facts.ofEntry[i]];
        const SetAudit* a = nullptr;
        if (audit != nullptr && i < audit->ofEntry.size() && audit->ofEntry[i] != UINT32_MAX)
            a = &audit->table->sets[audit->ofEntry[i]];
        filter.passing[i] = verdictOf(filter, facts, m, a);
    }
}

// The last place of `passing`, past every game, is a row without facts or
// audit.
Verdict verdictAt(const RowFilter& filter, std::uint32_t position) {
    const std::size_t last = filter.passing.size() - 1;
    const std::uint32_t game = filter.rowEntries[position];
    return static_cast<Verdict>(filter.passing[game < last ? game : last]);
}

// Ranks the rows at the given positions (ascending; nullptr: every row),
// keeps the matches in `matched` and puts them in order in `shown`. With
// `narrowing` the positions are `matched` itself, read ahead of where the
// matches are written back, and the rows the standing conditions leave out
// are those they left out before that still match; otherwise those are
// found among the positions.
void rankRows(RowFilter& filter, const std::uint32_t* positions, std::size_t count,
              bool narrowing) {
    std::vector<std::uint32_t>& matched = filter.matched;
    const bool fromAll = !narrowing;
    if (matched.size() < count)
        matched.resize(count);
    filter.keys.resize(count);
    std::size_t kept = 0;
    const bool facts = !filter.conditions.empty() || !filter.standing.empty();
    if (facts)
        markPassingGames(filter);
    // Rows shown before pass the standing conditions, which are the same
    // when a text is typed on: only the rows they left out can be left out
    // by them again.
    std::vector<std::uint32_t>& leftOut = filter.leftOutByStanding;
    const bool ranking = !filter.query.pieces.empty();
    PreparedQuery prepared = ranking ? prepareQuery(filter.query) : PreparedQuery{};
    if (fromAll || !facts) {
        leftOut.clear();
    } else {
        std::erase_if(leftOut, [&](std::uint32_t position) {
            return verdictAt(filter, position) != LeftOutByStanding ||
                   (ranking && rankOf(prepared, filter.texts.text(filter.rowTexts[position])) ==
                                   MatchRank::None);
        });
    }
    const auto verdict = [&](std::uint32_t position) {
        return facts ? verdictAt(filter, position) : Shown;
    };
    if (!ranking) {
        // Fact words alone order nothing.
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t position = positions ? positions[k] : static_cast<std::uint32_t>(k);
            const Verdict v = verdict(position);
            if (v == LeftOutByStanding && fromAll)
                leftOut.push_back(position);
            if (v != Shown)
                continue;
            matched[kept] = position;
            filter.keys[kept++] = 0;
        }
    } else {
        // The games' texts lie in the order they were made, not the
        // list's: each fetched a few rows ahead, its record first.
        constexpr std::size_t ahead = 8;
        const auto textsAt = [&](std::size_t k) {
            return filter.rowTexts[positions ? positions[k] : k];
        };
        for (std::size_t k = 0; k < count; ++k) {
            if (k + 2 * ahead < count)
                filter.texts.prefetchRecord(textsAt(k + 2 * ahead));
            if (k + ahead < count)
                filter.texts.prefetchBytes(textsAt(k + ahead));
            const std::uint32_t position = positions ? positions[k] : static_cast<std::uint32_t>(k);
            const std::uint32_t texts = filter.rowTexts[position];
            const MatchRank rank = rankOf(prepared, filter.texts.text(texts));
            if (rank == MatchRank::None)
                continue;
            const Verdict v = verdict(position);
            if (v == LeftOutByStanding && fromAll)
                leftOut.push_back(position);
            if (v != Shown)
                continue;
            matched[kept] = position;
            filter.keys[kept++] = orderKey(rank, filter.texts.order(texts));
        }
    }
    matched.resize(kept);
    // A counting sort: the keys are few, and it keeps equal keys in the
    // list's order. Only the keys from the lowest to the highest met are
    // counted: a few hundred matches use a few of the 6,144.
    std::uint16_t lowest = orderKeys;
    std::uint16_t highest = 0;
    for (std::size_t k = 0; k < kept; ++k) {
        lowest = std::min(lowest, filter.keys[k]);
        highest = std::max(highest, filter.keys[k]);
    }
    std::vector<std::uint32_t>& counts = filter.counts;
    const std::size_t span = kept > 0 ? std::size_t{highest} - lowest + 1 : 0;
    counts.assign(span + 1, 0);
    for (std::size_t k = 0; k < kept; ++k)
        ++counts[filter.keys[k] - lowest + 1];
    for (std::size_t key = 1; key <= span; ++key)
        counts[key] += counts[key - 1];
    filter.shown.resize(kept);
    filter.placeOfMatched.resize(kept);
    for (std::size_t k = 0; k < kept; ++k) {
        const std::uint32_t place = counts[filter.keys[k] - lowest]++;
        filter.shown[place] = matched[k];
        filter.placeOfMatched[k] = place;
    }
}

void clearShown(RowFilter& filter) {
    filter.shown.clear();
    filter.leftOutByStanding.clear();
    filter.matched.clear();
    filter.placeOfMatched.clear();
}

} // namespace

void prepareFilterTexts(RowFilter& filter, const GameList& games) {
    constexpr std::size_t ahead = 8;
    const GameEntries& entries = games.entries;
    std::size_t bytes = 0;
    for (const GameEntry& game : entries)
        bytes += game.description().size() + game.name().size();
    filter.texts.reserve(entries.size(), bytes);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + ahead < entries.size()) {
            __builtin_prefetch(entries[i + ahead].description().data());
            __builtin_prefetch(entries[i + ahead].name().data());
        }
        filter.texts.of(entries[i], filter.kindOf);
    }
}

bool listTextsPending(const RowFilter& filter) {
    return filter.ranked && filter.list != nullptr &&
           (filter.rowTextsList != filter.list || filter.rowTexts.size() != filter.list->size());
}

void prepareListTexts(RowFilter& filter) {
    if (listTextsPending(filter))
        prepareTexts(filter, *filter.list);
}

void setKindOf(RowFilter& filter, KindOf kindOf) {
    filter.kindOf = std::move(kindOf);
    filter.texts.clear();
    filter.rowTextsList = nullptr;
    dropLookAhead(filter);
}

void orderByFacts(RowFilter& filter, const GameList& games) {
    const GameFacts* facts = filter.facts;
    setKindOf(filter, [facts](const GameEntry& game) {
        const MachineFacts* m = facts ? facts->of(&game) : nullptr;
        return GameKind{m != nullptr && m->cloneOf.size != 0,
                        m != nullptr && m->status == DriverStatus::Preliminary};
    });
    prepareFilterTexts(filter, games);
}

void applyFilter(RowFilter& filter, const RowList& list) {
    filter.list = &list;
    filter.rowTextsList = nullptr;
    clearShown(filter);
    dropLookAhead(filter);
    if (!filter.active())
        return;
    if (!filter.ranked) {
        applyPlain(filter, list);
        return;
    }
    prepareTexts(filter, list);
    rankRows(filter, nullptr, filter.rowTexts.size(), false);
    startLookAhead(filter);
}

void setFilterText(RowFilter& filter, const RowList& list, std::string_view text) {
    std::vector<std::string> words;
    std::vector<std::string> factWords;
    std::vector<FactCondition> conditions;
    std::string problem;
    for (std::string& word : filterWords(text)) {
        const FactWord fact = parseFactWord(word);
        if (fact.isFactWord && fact.condition) {
            conditions.push_back(*fact.condition);
            factWords.push_back(std::move(word));
            continue;
        }
        if (fact.isFactWord && problem.empty())
            problem = fact.problem;
        words.push_back(std::move(word));
    }
    FilterQuery query = queryOfWords(words);
    // A fact word typed on ("year:198" to "year:1981") may let through
    // games that the shorter one did not: only the same fact words narrow.
    const bool typedOn =
        filter.list == &list && filter.active() && factWords == filter.factWords &&
        (filter.ranked ? narrowsQuery(filter.query, query) : narrows(filter.words, words));
    // The letter that makes a piece long enough for a typo: the rows shown
    // and those the look-ahead kept for it.
    const bool grown = !typedOn && filter.ranked && filter.list == &list && filter.active() &&
                       factWords == filter.factWords && lookAheadFits(filter, list, query) &&
                       filter.lookAhead.reached > 0;
    if (grown)
        makeLookAheadCandidates(filter, query.pieces.back().back());
    filter.text.assign(text);
    filter.words = std::move(words);
    filter.query = std::move(query);
    filter.factWords = std::move(factWords);
    filter.conditions = std::move(conditions);
    filter.problem = std::move(problem);
    filter.list = &list;
    dropLookAhead(filter);
    if (!filter.active()) {
        clearShown(filter);
        return;
    }
    if (!filter.ranked) {
        if (typedOn)
            narrowPlain(filter, list);
        else
            applyPlain(filter, list);
        return;
    }
    // Which texts the rows have stays known while the list is unchanged.
    prepareTexts(filter, list);
    if (grown) {
        const std::vector<std::uint32_t>& candidates = filter.lookAhead.candidates;
        rankRows(filter, candidates.data(), candidates.size(), false);
    } else if (typedOn) {
        rankRows(filter, filter.matched.data(), filter.matched.size(), true);
    } else {
        rankRows(filter, nullptr, filter.rowTexts.size(), false);
    }
    startLookAhead(filter);
}

RomListNode* shownRow(const RowFilter& filter, const RowList& list, std::size_t place) {
    if (!filter.active())
        return place < list.size() ? list.rows[place].get() : nullptr;
    return place < filter.shown.size() ? list.rows[filter.shown[place]].get() : nullptr;
}

std::size_t placeOfRow(const RowFilter& filter, const RowList& list, const RomListNode* row) {
    if (row == nullptr)
        return notShown;
    const std::size_t position = positionOfRow(list, row);
    if (position >= list.size())
        return notShown;
    if (!filter.active())
        return position;
    const std::vector<std::uint32_t>& ascending = filter.ranked ? filter.matched : filter.shown;
    const auto found = std::lower_bound(ascending.begin(), ascending.end(), position);
    if (found == ascending.end() || *found != position)
        return notShown;
    const auto k = static_cast<std::size_t>(found - ascending.begin());
    return filter.ranked ? filter.placeOfMatched[k] : k;
}
