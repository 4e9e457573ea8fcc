// The keyed words of the filter that ask for MAME's facts of a game:
// "year:1981", "year:1980-1985", "maker:namco", "status:good" (also
// imperfect, preliminary, and working for good or imperfect), "players:2",
// "control:trackball", and the words alone "parent", "clone", "bios",
// "mechanical", "vertical", "horizontal", "chd"; and of MAME's audit of
// the set, "audit:good" (MAME starts it: good or best available),
// "audit:bad" (it does not: files bad, or none found) and "audit:missing"
// (a file missing, or none found). A '-' before any leaves out the games it
// names. They narrow the rows shown and never order them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_facts.h"
#include "catalogue/set_audit.h"

enum class FactKey : std::uint8_t {
    Year,
    Maker,
    Status,
    Players,
    Control,
    Parent,
    Clone,
    Bios,
    Mechanical,
    Vertical,
    Horizontal,
    Chd,
    Audit,
};

// The audit words' bits (FactCondition::bits of FactKey::Audit).
enum AuditBit : std::uint32_t { AuditGood = 1u << 0, AuditBad = 1u << 1, AuditMissing = 1u << 2 };

struct FactCondition {
    FactKey key;
    bool exclude = false;
    std::string text;      // year or maker, folded
    std::uint32_t low = 0; // a year's or players' range
    std::uint32_t high = 0;
    bool range = false;
    std::uint32_t bits = 0; // status: 1 << DriverStatus; control: ControlBit
};

// What one typed word is: no fact word at all (a plain word), a
// condition, or a word with a key this program does not know ("color:red")
// or a value its key does not take ("status:great"), named in `problem`.
struct FactWord {
    bool isFactWord = false;
    std::optional<FactCondition> condition;
    std::string problem; // "unknown key color", "unknown status great"
};
FactWord parseFactWord(std::string_view word);

// The Show menu: kinds of games left out whatever is typed, as bits.
enum ShownGames : unsigned {
    ShowParentsOnly = 1u << 0,  // "parent"
    ShowWorkingOnly = 1u << 1,  // "status:working"
    ShowNoMechanical = 1u << 2, // "-mechanical"
    ShowNoBios = 1u << 3,       // "-bios"
    ShowPlayableOnly = 1u << 4, // "audit:good" and "status:working"
};
// The words of the bits in the state file, in bit order.
inline constexpr const char* shownGamesWords[] = {"parents", "working", "nomechanical", "nobios",
                                                  "playable"};
std::vector<FactCondition> shownGamesConditions(unsigned shown);

// What the conditions make of a game whose facts (or audit) are not
// known: by default it passes only those on them that leave games out;
// while they are still to come it may pass them all.
struct WhenNotKnown {
    bool factsPass = false;
    bool auditPass = false;
};

// Whether a game's facts and audit pass every condition.
bool passesFacts(const GameFacts& facts, const MachineFacts* machine,
                 const std::vector<FactCondition>& conditions, const SetAudit* audit = nullptr,
                 WhenNotKnown notKnown = {});
