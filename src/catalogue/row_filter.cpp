// The game list's filter: a substring search of folded words over the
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
    const std::string_view name = row.entry ? row.entry->name : std::string_view();
    for (const std::string& word : words)
        if (!containsFolded(row.description(), word) && !containsFolded(name, word))
            return false;
    return true;
}

void setShownGames(RowFilter& filter, unsigned shown) {
    filter.shownGames = shown;
    filter.standing = shownGamesConditions(shown);
}

bool rowMatchesFilter(const RowFilter& filter, const RomListNode& row) {
    if (!rowMatchesWords(row, filter.words))
        return false;
    if (filter.conditions.empty() && filter.standing.empty())
        return true;
    static const GameFacts none;
    const GameFacts& facts = filter.facts ? *filter.facts : none;
    const MachineFacts* m = filter.facts ? facts.of(row.entry) : nullptr;
    return passesFacts(facts, m, filter.conditions) && passesFacts(facts, m, filter.standing);
}

namespace {

// Tests the rows at the given positions, in order, and keeps those that
// match. A row's texts lie wherever its list and its game put them, so
// one row after another would wait on memory three or four times each (the
// row, its description, its game, the set name): each step fetches what
// the step after it reads a few rows ahead, and the waits overlap.
template <class PositionAt, class Keep>
void testRows(const RowList& list, const RowFilter& filter, std::size_t count,
              PositionAt positionAt, Keep keep) {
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
                __builtin_prefetch(row->entry->name.data());
        }
        if (i >= 3 * ahead) {
            const std::size_t k = i - 3 * ahead;
            if (rowMatchesFilter(filter, *rowAt(k)))
                keep(k);
        }
    }
}

} // namespace

void applyFilter(RowFilter& filter, const RowList& list) {
    filter.list = &list;
    filter.shown.clear();
    if (!filter.active())
        return;
    // Room for every row at once: the vector grows once per longer list,
    // not in steps as rows are kept.
    filter.shown.reserve(list.size());
    testRows(
        list, filter, list.size(), [](std::size_t k) { return k; },
        [&](std::size_t k) { filter.shown.push_back(static_cast<std::uint32_t>(k)); });
}

void setFilterText(RowFilter& filter, const RowList& list, std::string_view text) {
    std::vector<std::string> words;
    std::vector<std::string> factWords;
    std::vector<FactCondition> conditions;
    std::string problem;
    for (std::string& word : filterWords(text)) {
        const FactWord fact = parseFactWord(word);
        if (!fact.isFactWord) {
            words.push_back(std::move(word));
            continue;
        }
        if (fact.condition) {
            conditions.push_back(*fact.condition);
            factWords.push_back(std::move(word));
            continue;
        }
        if (problem.empty())
            problem = fact.problem;
        words.push_back(std::move(word));
    }
    // A fact word typed on ("year:198" to "year:1981") may let through
    // games that the shorter one did not: only the same fact words narrow.
    const bool typedOn = filter.list == &list && filter.active() && factWords == filter.factWords &&
                         narrows(filter.words, words);
    filter.text.assign(text);
    filter.words = std::move(words);
    filter.factWords = std::move(factWords);
    filter.conditions = std::move(conditions);
    filter.problem = std::move(problem);
    if (!typedOn || !filter.active()) {
        applyFilter(filter, list);
        return;
    }
    // In place: the rows kept move down over those left out, never past
    // the one being read.
    std::vector<std::uint32_t>& shown = filter.shown;
    std::size_t kept = 0;
    testRows(
        list, filter, shown.size(), [&](std::size_t k) { return shown[k]; },
        [&](std::size_t k) { shown[kept++] = shown[k]; });
    shown.resize(kept);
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
    const auto found = std::lower_bound(filter.shown.begin(), filter.shown.end(), position);
    if (found == filter.shown.end() || *found != position)
        return notShown;
    return static_cast<std::size_t>(found - filter.shown.begin());
}
