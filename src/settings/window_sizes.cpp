// The window's sizes that no start value gives.
#include "settings/window_sizes.h"

#include <algorithm>

// Pure arithmetic with no shared state: each window side is worked out separately from its own
// free length, and a picture's size is swapped for a bare ratio where its shape calls for one.
PixelSize firstWindowSize(PixelSize available) {
    if (available.width < 1 || available.height < 1)
        return defaultWindowSize;
    const auto side = [](std::int32_t free, std::int32_t least, std::int32_t most) {
        const auto wanted = static_cast<std::int32_t>(std::int64_t{free} * 4 / 5);
        // The cut to the free length comes last, so it beats the minimum: 450 free gives 360,
        // raised to 500, then cut to 450.
        return std::min(std::clamp(wanted, least, most), free);
    };
    return {side(available.width, defaultWindowSize.width, 1600),
            side(available.height, defaultWindowSize.height, 1200)};
}

PixelSize shapeShownAt(PixelSize picture, PictureShape shape) {
    // An empty picture comes back unchanged, so a caller can still get a side below 1.
    if (shape == PictureShape::Own || picture.width < 1 || picture.height < 1)
        return picture;
    return shape == PictureShape::UprightGameScreen ? PixelSize{3, 4} : PixelSize{4, 3};
}
