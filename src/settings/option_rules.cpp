#include "settings/option_rules.h"

#include "settings/screen_port.h"

OptionRules optionRules(const EmulatorOptions& o) {
    const bool autoOn = o.autoFrameskip != 0;
    const bool fixedOn = o.frameskipEnabled != 0;
    OptionRules rules;
    rules.fixedFrameskipOff = autoOn;
    rules.frameskipNumberOff = !fixedOn || autoOn;
    rules.autoFrameskipOff = fixedOn;
    rules.artworkKindsOff = o.artwork == 0;
    return rules;
}

void showOptionsOn(ScreenPort& screen, const EmulatorOptions& options) {
    screen.showOptions(options, optionRules(options));
}
