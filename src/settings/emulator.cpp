// The choice of the emulator, and what the record's emulator shows.
#include "settings/emulator.h"

#include "host/assigns.h"
#include "host/files.h"
#include "settings/executables.h"
#include "settings/installed_settings.h"

FoundEmulator findEmulator(const std::optional<std::string>& programChoice) {
    FoundEmulator found;
    bool any = false;
    for (std::size_t i = 0; i < std::size(executables); ++i) {
        found.executables[i] = canOpenForReading(executables[i].path);
        any |= found.executables[i];
    }
    if (any) {
        found.emulator = &specifiedLayout();
    } else {
        found.emulator = &installedMameEmulator();
        found.installed = prepareInstalledMame(programChoice);
    }
    return found;
}

void showEmulatorGadgets(AppContext& context) {
    const EmulatorGadgets gadgets = context.emulator->gadgets(context);
    ScreenPort& screen = *context.screen;
    if (gadgets.frameskipMaximum > 0)
        screen.setNumberRange(GidFrameskipNumber, 1, gadgets.frameskipMaximum);
    if (gadgets.effectLabels) {
        screen.setChooserLabels(GidEffect, *gadgets.effectLabels);
        screen.setGadgetAttr(GidEffect, GadgetAttr::ChooserSelected, context.options.effect);
    }
    for (const int gadget : gadgets.unserved) {
        screen.setGadgetAttr(gadget, GadgetAttr::Disabled, 1);
        screen.setGadgetToolTip(gadget, gadgets.unservedReason);
    }
}

std::optional<std::string> screenshotFile(const AppContext& context, std::string_view setName) {
    return resolvePath(context.emulator->screenshotPath(context, setName));
}

void showScreenshotOf(AppContext& context, std::string_view setName) {
    context.screen->showScreenshot(screenshotFile(context, setName),
                                   context.emulator->screenshotShape(context, setName));
}
