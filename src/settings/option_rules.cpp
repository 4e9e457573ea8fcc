#include "settings/option_rules.h"

void showOptionRules(ScreenPort& screen, const EmulatorOptions& o) {
    const bool autoOn = o.autoFrameskip != 0;
    const bool fixedOn = o.frameskipEnabled != 0;
    // The group first: it passes its state on to the gadgets in it, which
    // then take their own.
    screen.setGadgetAttr(GidFrameskipGroup, GadgetAttr::Disabled, autoOn);
    screen.setGadgetAttr(GidFrameskip, GadgetAttr::Disabled, autoOn);
    screen.setGadgetAttr(GidFrameskipNumber, GadgetAttr::Disabled, !fixedOn || autoOn);
    screen.setGadgetAttr(GidAutoFrameskip, GadgetAttr::Disabled, fixedOn);
    for (int kind : {GidBackdrop, GidOverlay, GidBezel})
        screen.setGadgetAttr(kind, GadgetAttr::Disabled, o.artwork == 0);
}
