// Which option gadgets may be changed, decided by the options and the
// emulator driven.
#pragma once

#include <cstdint>

#include "settings/emulator_options.h"

// How the two frame skipping modes go together.
enum class FrameskipModes : std::uint8_t {
    // One or the other (a MAME directory's xmamerc): the fixed frameskip
    // switch and its number (the frameskip row) are off while auto
    // frameskip is on, and auto frameskip is off while fixed frameskip is
    // on.
    OneOrTheOther,
    // The installed MAME's: automatic frame skip skips at most the fixed
    // number (up to 10 with fixed frameskip off), so both switches stay
    // free together.
    AutoUpToFixed,
};

// Under either, the number is off unless fixed frameskip is on, and the
// three artwork kinds are off without artwork.
struct OptionRules {
    bool fixedFrameskipOff = false; // the frameskip row, its switch with it
    bool frameskipNumberOff = false;
    bool autoFrameskipOff = false;
    bool artworkKindsOff = false;
    friend bool operator==(const OptionRules&, const OptionRules&) = default;
};

OptionRules optionRules(const EmulatorOptions& options, FrameskipModes modes);

struct AppContext;
// The record's options under its emulator's frame skipping modes.
OptionRules optionRulesOf(const AppContext& context);
// The record's option values and their rules shown through its screen
// port.
void showOptionsOf(const AppContext& context);
