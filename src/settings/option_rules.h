// Which option gadgets may be changed, decided by the options alone.
#pragma once

#include "settings/emulator_options.h"
#include "settings/screen_port.h"

// The two frame skipping modes exclude each other: the fixed frameskip
// checkbox and its number (the frameskip group) are off while auto
// frameskip is on, the number is off unless fixed frameskip is on, and auto
// frameskip is off while fixed frameskip is on. The three artwork kinds are
// off without artwork.
void showOptionRules(ScreenPort& screen, const EmulatorOptions& options);
