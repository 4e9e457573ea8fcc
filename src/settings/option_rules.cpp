/*
 * Works out which option gadgets are locked from the option values and the emulator's frame
 * skipping modes, and hands both values and rules to the screen port. The emulator and screen
 * pointers must be set by then, as neither is tested.
 */
#include "settings/option_rules.h"

#include "settings/app_context.h"
#include "settings/emulator.h"
#include "settings/screen_port.h"

OptionRules optionRules(const EmulatorOptions& o, FrameskipModes modes) {
    const bool autoOn = o.autoFrameskip != 0;
    const bool fixedOn = o.frameskipEnabled != 0;
    const bool oneOnly = modes == FrameskipModes::OneOrTheOther;
    OptionRules rules;
    rules.fixedFrameskipOff = oneOnly && autoOn;
    // Needs the line above: under OneOrTheOther, auto frameskip locks the number even with fixed
    // frameskip on.
    rules.frameskipNumberOff = !fixedOn || rules.fixedFrameskipOff;
    rules.autoFrameskipOff = oneOnly && fixedOn;
    rules.artworkKindsOff = o.artwork == 0;
    return rules;
}

OptionRules optionRulesOf(const AppContext& context) {
    return optionRules(context.options, context.emulator->frameskipModes());
}

void showOptionsOf(const AppContext& context) {
    context.screen->showOptions(context.options, optionRulesOf(context));
}
