// The screenshot of the selected game, "MAME:<set>.png", fitted into the box.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/app_context.h"

struct FittedSize {
    std::uint32_t width;
    std::uint32_t height;
};
// Fills the box in one direction, keeping proportions, unsigned integer
// arithmetic rounding down.
FittedSize fitIntoBox(std::uint32_t boxWidth, std::uint32_t boxHeight, std::uint32_t w,
                      std::uint32_t h);

void showScreenshot(AppContext& context, std::string_view setName);
