#include "settings/option_rules.h"

#include "settings/screen_port.h"

OptionRules optionRules(const EmulatorOptions& o) {
    const bool autoOn = o.autoFrameskip != 0;
    const bool fixedOn = o.frameskipEnabled != 0;
    OptionRules rules;
    // Both on (MAME's automatic frame skip, at most N) locks neither: each
    // switch stays free to turn the other's way off.
    const bool both = autoOn && fixedOn;
    rules.fixedFrameskipOff = autoOn && !both;
    rules.frameskipNumberOff = !fixedOn || (autoOn && !both);
    rules.autoFrameskipOff = fixedOn && !both;
    rules.artworkKindsOff = o.artwork == 0;
    return rules;
}

void showOptionsOn(ScreenPort& screen, const EmulatorOptions& options) {
    screen.showOptions(options, optionRules(options));
}
