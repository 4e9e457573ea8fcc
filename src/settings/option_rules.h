// Which option gadgets may be changed, decided by the options alone.
#pragma once

#include "settings/emulator_options.h"

// The two frame skipping modes exclude each other: the fixed frameskip
// switch and its number (the frameskip row) are off while auto frameskip
// is on, the number is off unless fixed frameskip is on, and auto
// frameskip is off while fixed frameskip is on. The three artwork kinds are
// off without artwork.
struct OptionRules {
    bool fixedFrameskipOff = false; // the frameskip row, its switch with it
    bool frameskipNumberOff = false;
    bool autoFrameskipOff = false;
    bool artworkKindsOff = false;
    friend bool operator==(const OptionRules&, const OptionRules&) = default;
};

OptionRules optionRules(const EmulatorOptions& options);

class ScreenPort;
// The option values and their rules shown through the screen port.
void showOptionsOn(ScreenPort& screen, const EmulatorOptions& options);
