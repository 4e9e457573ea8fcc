// The five start values the program entry hands to the main function.
#pragma once

#include <cstdint>

struct StartArguments {
    std::int32_t width = 500;
    std::int32_t height = 400;
    std::int32_t screenshotWidth = 200;
    std::int32_t screenshotHeight = 100;
    bool autoLoadGamePrefs = true;
    // WIDTH or HEIGHT was given: the window takes that size rather than
    // the one it had when the program last ended.
    bool sizeGiven = false;
};
