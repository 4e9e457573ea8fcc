// The choice of the emulator, and what the record's emulator shows.
#include "settings/emulator.h"

#include "host/assigns.h"
#include "host/files.h"
#include "settings/executables.h"
#include "settings/installed_settings.h"

// Picks the emulator by trying to open each executable; the other functions then go through the
// record's emulator, which gives the gadgets, picture path and shape that they hand to the screen
// port.
FoundEmulator findEmulator(const std::optional<std::string>& programChoice, bool takeKeptReport) {
    FoundEmulator found;
    bool any = false;
    for (std::size_t i = 0; i < std::size(executables); ++i) {
        found.executables[i] = canOpenForReading(executables[i].path);
        // No early end after a hit, since found.executables has to tell of each one.
        any |= found.executables[i];
    }
    if (any) {
        found.emulator = &mameDirectoryLayout();
    } else {
        found.emulator = &installedMameEmulator();
        found.installed = prepareInstalledMame(programChoice, takeKeptReport);
    }
    return found;
}

void showEmulatorGadgets(AppContext& context) {
    context.screen->showEmulatorOffer(context.emulator->gadgets(context), context.options);
}

std::optional<std::string> screenshotFile(const AppContext& context, std::string_view setName) {
    return resolvePath(context.emulator->screenshotPath(context, setName));
}

// A path that does not resolve is still passed on, as nothing, so the screen port hears of a
// missing picture too.
void showScreenshotOf(AppContext& context, std::string_view setName) {
    context.screen->showScreenshot(screenshotFile(context, setName),
                                   context.emulator->screenshotShape(context, setName));
}
