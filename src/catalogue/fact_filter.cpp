// The fact words of the filter and their test.
#include "catalogue/fact_filter.h"

#include <charconv>

#include "host/compare_text.h"

namespace {

// Only the ASCII letters A to Z change; other bytes, those of UTF-8 sequences among them, stay as
// they are, so the length never changes.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The whole text must be digits that fit 32 bits: a sign, a space, an overflow or a trailing byte
// makes it false. Use n only after true, since "198?" returns false but has already stored 198.
bool number(std::string_view text, std::uint32_t& n) {
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size();
}

// "1981" or "1980-1985" as a range; false for anything else.
bool rangeOf(std::string_view value, FactCondition& c) {
    const std::size_t dash = value.find('-');
    // Without a dash the single number is both ends: "1981" gives low 1981 and high 1981, so the
    // tests in holds need no case of their own for it.
    if (dash == std::string_view::npos) {
        if (!number(value, c.low))
            return false;
        c.high = c.low;
    } else if (!number(value.substr(0, dash), c.low) || !number(value.substr(dash + 1), c.high) ||
               c.high < c.low) {
        return false;
    }
    // Set only once both ends are good, because low may already be written when a value is
    // refused, and holds reads a year's low and high only when this is set.
    c.range = true;
    return true;
}

// The year's number when it is one ("1981"; "198?" is none).
bool yearOf(std::string_view year, std::uint32_t& n) {
    return number(year, n);
}

// The words that stand alone, and their keys.
struct Flag {
    std::string_view word;
    FactKey key;
};
constexpr Flag flags[] = {
    {"parent", FactKey::Parent},     {"clone", FactKey::Clone},
    {"bios", FactKey::Bios},         {"mechanical", FactKey::Mechanical},
    {"vertical", FactKey::Vertical}, {"horizontal", FactKey::Horizontal},
    {"chd", FactKey::Chd},
};

bool isKeyByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

FactWord parseFactWord(std::string_view word) {
    FactWord out;
    FactCondition c{};
    // A lone "-" is left as a plain word; "-clone" sets exclude and goes on as "clone", so every
    // form below can be negated.
    if (word.size() > 1 && word.front() == '-') {
        c.exclude = true;
        word.remove_prefix(1);
    }
    for (const Flag& flag : flags)
        if (equalText(word, flag.word)) {
            c.key = flag.key;
            out.isFactWord = true;
            out.condition = c;
            return out;
        }
    const std::size_t colon = word.find(':');
    // A colon at the front leaves no key, so ":x" is a plain word like one without a colon.
    if (colon == std::string_view::npos || colon == 0)
        return out;
    const std::string_view key = word.substr(0, colon);
    for (char k : key)
        if (!isKeyByte(k))
            return out; // "12:30", "http://": no key at all
    const std::string_view value = word.substr(colon + 1);
    out.isFactWord = true;
    // Returns with isFactWord set and no condition, which is how a caller tells a refused value
    // from a usable one.
    auto bad = [&](const char* what) {
        out.problem = std::string("unknown ") + what + " " + std::string(value);
        return out;
    };
    if (equalText(key, "year")) {
        c.key = FactKey::Year;
        // A year that is no range is kept as text: "198?" is then compared whole with the game's
        // year. An empty value lands here too and is refused just below.
        if (!rangeOf(value, c))
            c.text = folded(value);
        if (value.empty())
            return bad("year");
    } else if (equalText(key, "maker")) {
        c.key = FactKey::Maker;
        c.text = folded(value);
        if (value.empty())
            return bad("maker");
    } else if (equalText(key, "status")) {
        c.key = FactKey::Status;
        const std::string v = folded(value);
        if (v == "good")
            c.bits = 1u << static_cast<int>(DriverStatus::Good);
        else if (v == "imperfect")
            c.bits = 1u << static_cast<int>(DriverStatus::Imperfect);
        else if (v == "preliminary")
            c.bits = 1u << static_cast<int>(DriverStatus::Preliminary);
        else if (v == "working")
            c.bits = (1u << static_cast<int>(DriverStatus::Good)) |
                     (1u << static_cast<int>(DriverStatus::Imperfect));
        else
            return bad("status");
    } else if (equalText(key, "players")) {
        c.key = FactKey::Players;
        // Unlike a year, a count of players has no text form, so "players:two" or "players:4-2" is
        // refused.
        if (!rangeOf(value, c))
            return bad("number of players");
    } else if (equalText(key, "audit")) {
        c.key = FactKey::Audit;
        const std::string v = folded(value);
        if (v == "good")
            c.bits = AuditGood;
        else if (v == "bad")
            c.bits = AuditBad;
        else if (v == "missing")
            c.bits = AuditMissing;
        else
            return bad("audit");
    } else if (equalText(key, "control")) {
        c.key = FactKey::Control;
        c.bits = controlBitOf(folded(value));
        if (c.bits == 0)
            return bad("control");
    } else {
        out.problem = "unknown key " + std::string(key);
        return out;
    }
    // The condition is handed over only here and at the stand-alone words, after every check has
    // passed.
    out.condition = c;
    return out;
}

namespace {

// The folded word in the text, letter case ignored, with no copy: this
// runs for every row at every keystroke.
bool containsFoldedText(std::string_view text, std::string_view word) {
    // The word must come already folded, as parseFactWord leaves it, since only the text's letters
    // are folded here. For "amc" in "Namco", offset 0 fails on 'n' and offset 1 matches all three.
    if (word.size() > text.size())
        return false;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size()) {
            const char t = text[i + k];
            if ((t >= 'A' && t <= 'Z' ? static_cast<char>(t - 'A' + 'a') : t) != word[k])
                break;
            ++k;
        }
        if (k == word.size())
            return true;
    }
    return false;
}

bool holds(const GameFacts& facts, const MachineFacts& m, const FactCondition& c) {
    switch (c.key) {
    case FactKey::Year: {
        const std::string_view year = facts.text(m.year);
        std::uint32_t n = 0;
        // A year that is not a plain number, such as "198?", lies in no range, so "year:1980-1985"
        // drops it and "-year:1980-1985" keeps it.
        if (c.range)
            return yearOf(year, n) && n >= c.low && n <= c.high;
        return equalText(year, c.text);
    }
    case FactKey::Maker:
        return containsFoldedText(facts.text(m.manufacturer), c.text);
    case FactKey::Status:
        // The status value is the bit's position, as in parseFactWord, so "working" matches either
        // of its two statuses with one test.
        return (c.bits & (1u << static_cast<int>(m.status))) != 0;
    case FactKey::Players:
        return m.players >= c.low && m.players <= c.high;
    case FactKey::Control:
        return (m.controls & c.bits) != 0;
    case FactKey::Parent:
        return m.cloneOf.size == 0;
    case FactKey::Clone:
        return m.cloneOf.size != 0;
    case FactKey::Bios:
        return m.has(FactBios);
    case FactKey::Mechanical:
        return m.has(FactMechanical);
    case FactKey::Vertical:
        // A game without a screen is neither vertical nor horizontal, so "-vertical" keeps it.
        return m.screen != ScreenType::None && m.vertical();
    case FactKey::Horizontal:
        return m.screen != ScreenType::None && !m.vertical();
    case FactKey::Chd:
        return m.has(FactChd);
    // Audit conditions need a SetAudit, which this function does not get; passesFacts sends them
    // to holdsAudit instead.
    case FactKey::Audit:
        break;
    }
    return false;
}

bool holdsAudit(const SetAudit& a, const FactCondition& c) {
    // Compares the whole value, not single bits: parseFactWord sets exactly one audit bit, and a
    // combination would fall to the default and hold for nothing.
    switch (c.bits) {
    case AuditGood:
        return a.starts();
    case AuditBad:
        return !a.starts();
    case AuditMissing:
        // Overlaps with the bad case: a bad set counts here only when its audit counted at least
        // one missing file.
        return a.status == AuditStatus::NotFound || (a.status == AuditStatus::Bad && a.missing > 0);
    default:
        return false;
    }
}

} // namespace

// The conditions are joined by "and": the first that fails decides, and an empty list passes every
// game.
bool passesFacts(const GameFacts& facts, const MachineFacts* machine,
                 const std::vector<FactCondition>& conditions, const SetAudit* audit,
                 WhenNotKnown notKnown) {
    for (const FactCondition& c : conditions) {
        bool holdsIt;
        if (c.key == FactKey::Audit) {
            // Skips the condition whether or not it excludes, so a game still waiting for its
            // audit stays shown.
            if (audit == nullptr && notKnown.auditPass)
                continue;
            holdsIt = audit != nullptr && holdsAudit(*audit, c);
        } else {
            if (machine == nullptr && notKnown.factsPass)
                continue;
            // A record without FactInListing holds for nothing. Without this test its empty
            // cloneOf would make it count as a parent.
            holdsIt =
                machine != nullptr && machine->has(FactInListing) && holds(facts, *machine, c);
        }
        // A condition fails when its result equals exclude. With facts unknown and not let pass,
        // holdsIt is false: "clone" drops the game, "-clone" keeps it.
        if (holdsIt == c.exclude)
            return false;
    }
    return true;
}

std::vector<FactCondition> shownGamesConditions(unsigned shown) {
    std::vector<FactCondition> conditions;
    constexpr std::string_view words[] = {"parent", "status:working", "-mechanical", "-bios",
                                          "audit:good"};
    // The index of a word is its bit in ShownGames, so both must keep the same order. Each word
    // must also parse to a condition, as the optional is read unchecked. ShowPlayableOnly alone
    // (16) gives "audit:good" here and "status:working" below; together with ShowWorkingOnly (18)
    // the status is added once.
    for (std::size_t i = 0; i < std::size(words); ++i)
        if ((shown & (1u << i)) != 0)
            conditions.push_back(*parseFactWord(words[i]).condition);
    // Playable: the audit good and the driver working.
    if ((shown & ShowPlayableOnly) != 0 && (shown & ShowWorkingOnly) == 0)
        conditions.push_back(*parseFactWord("status:working").condition);
    return conditions;
}
