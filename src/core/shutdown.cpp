// Shutdown: the window and its gadgets go first, then the images they
// showed, the lists, the settings and the catalogue, and the output console
// last, so that it keeps the emulator's last words on screen to the end.
#include "core/shutdown.h"

#include <QPixmap>

#include "ui/main_window.h"
#include "ui/output_console.h"

namespace {
void release(QPixmap*& image) {
    delete image;
    image = nullptr;
}
} // namespace

void shutDown(std::unique_ptr<AppContext> context) {
    if (!context)
        return;
    AppContext& c = *context;
    c.ui = UiHooks{};
    if (c.windowObject != nullptr) {
        destroyMainWindow(c);
    }
    for (QPixmap** image :
         {&c.brokenImage, &c.deleteImage, &c.hideImage, &c.preferImage, &c.workingImage,
          &c.preferSmallImage, &c.workingSmallImage, &c.brokenSmallImage, &c.prefsSmallImage,
          &c.logoImage, &c.screenshotImage}) {
        release(*image);
    }
    c.executableLabels.clear();
    c.categories = Categories{};
    clearLineList(c.globalRcLines);
    clearKeyLineIndex(c.globalRcKeys);
    clearLineList(c.gameRcLines);
    clearKeyLineIndex(c.gameRcKeys);
    clearGameList(c.catalogue);
    c.options.scaleXText.clear();
    c.options.scaleYText.clear();
    clearGameList(c.romSets);
    if (c.consoleHandle != nullptr) {
        destroyOutputConsole(c.consoleHandle);
        c.consoleHandle = nullptr;
    }
    context.reset();
}
