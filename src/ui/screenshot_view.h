// The screenshot of the selected game, "MAME:<set>.png", fitted into the box.
#pragma once

#include <cstdint>
#include <string_view>

struct FittedSize {
    std::uint32_t width;
    std::uint32_t height;
};
// Fills the box in one direction, keeping proportions, unsigned integer
// arithmetic rounding down.
FittedSize fitIntoBox(std::uint32_t boxWidth, std::uint32_t boxHeight, std::uint32_t w,
                      std::uint32_t h);

// MainWindow::showScreenshot shows the picture at the path logic gives,
// fitted into the box.

// Pictures with more pixels than this are not decoded; they count as no
// screenshot. Decoding one would take far longer than a frame, and a
// screenshot of that size is no screenshot. (Qt's own allocation limit,
// about 33 million pixels, is the backstop for formats without a header.)
inline constexpr std::uint64_t screenshotPixelLimit = 25'000'000;
