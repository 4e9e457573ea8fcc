// What the main window's widget tree is made of, apart from the values
// it shows: known once start-up has found the executables, long before
// the games are read, so that the window can be built while they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/app_context.h"
#include "settings/emulator.h"

struct WindowShape {
    std::vector<std::string> executableLabels; // the chooser, with two or more
    bool logo = false;                         // the logo is wanted (and shown when loaded)
    std::int32_t screenshotMaxWidth = 0;
    std::int32_t screenshotMaxHeight = 0;
    bool screenshotBoxGrows = false; // with the window, from the box above
    // The Show menu: its marks stand on MAME's facts and audit, so an
    // emulator that lists no facts has none.
    bool showMenu = true;
};

inline WindowShape windowShapeOf(const AppContext& context) {
    return {context.executableLabels,
            context.haveLogo != 0,
            context.screenshotMaxWidth,
            context.screenshotMaxHeight,
            context.screenshotBoxGrows != 0,
            context.emulator != nullptr && context.emulator->factsLister(context).has_value()};
}
