// The five start values the program entry hands to the main function.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct FoundEmulator;

struct StartArguments {
    std::int32_t width = 500;
    std::int32_t height = 400;
    std::int32_t screenshotWidth = 200;
    std::int32_t screenshotHeight = 100;
    bool autoLoadGamePrefs = true;
    // WIDTH or HEIGHT was given: the window takes that size rather than
    // the one it had when the program last ended.
    bool sizeGiven = false;
    // SCREENSHOTWIDTH or SCREENSHOTHEIGHT was given: the screenshot box
    // keeps that size rather than growing with the window.
    bool screenshotSizeGiven = false;
    // The installed MAME named with --mame; looked for at start-up.
    std::optional<std::string> mameProgram;
    // The emulator as the entry found it before the display opened (the
    // installed MAME's report under way), or null: start-up looks for it
    // itself.
    std::shared_ptr<FoundEmulator> emulator;
};
