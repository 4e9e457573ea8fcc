// The sizes the window takes without being told: the first window on a
// screen, and the shape a screenshot is shown at.
#pragma once

#include <cstdint>

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The window's default size, WIDTH x HEIGHT when neither is given.
inline constexpr PixelSize defaultWindowSize{500, 400};

// The first window's size on a screen whose free area (without panels) is
// available, when no size was given and none is remembered: four fifths of
// each side, about two thirds of the area, so that a list of thirty rows and
// whole titles show. Never below the default size, nor above 1600 x 1200
// (on a large screen a list that wide only spreads the columns apart), nor
// larger than the free area. A screen of no size gives the default.
PixelSize firstWindowSize(PixelSize available);

// The shape a picture is shown at. MAME's own snapshots hold the emulated
// screen's raw pixels (Pong's is 1552 x 240), which its menu shows at the
// monitor's shape: 4:3, or 3:4 for a game whose screen stands upright. A
// picture of the MAME directory's own layout keeps the shape it has.
enum class PictureShape : std::uint8_t { Own, GameScreen, UprightGameScreen };

// The proportions a picture of that size is fitted into its box with.
PixelSize shapeShownAt(PixelSize picture, PictureShape shape);
