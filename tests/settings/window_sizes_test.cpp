// The sizes no start value gives: the first window on a screen, and the
// shape a screenshot is shown at.
#include "settings/window_sizes.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSizes, TheFirstWindowIsMadeForTheScreen) {
    const struct {
        PixelSize available, first;
    } cases[] = {
        {{1280, 1024}, {1024, 819}},                            // the screen: about 30 rows
        {{1920, 1050}, {1536, 840}},                            // a panel takes its height
        {{3840, 2160}, {1600, 1200}},                           // no wider than a list is worth
        {{800, 600}, {640, 480}},     {{640, 480}, {512, 400}}, // not below the default
        {{450, 300}, {450, 300}},                               // nor larger than the screen
        {{0, 0}, {500, 400}},                                   // no screen: the default
        {{-5, 768}, {500, 400}},
    };
    for (const auto& c : cases) {
        const PixelSize first = firstWindowSize(c.available);
        EXPECT_EQ(first, c.first) << c.available.width << "x" << c.available.height << " gives "
                                  << first.width << "x" << first.height;
    }
}

TEST(WindowSizes, MameSnapshotsAreShownAtTheGamesScreenShape) {
    const struct {
        PixelSize picture;
        PictureShape shape;
        PixelSize shown;
    } cases[] = {
        {{1552, 240}, PictureShape::GameScreen, {4, 3}}, // Pong's raw pixels
        {{224, 288}, PictureShape::UprightGameScreen, {3, 4}},
        {{224, 288}, PictureShape::GameScreen, {4, 3}},
        {{1552, 240}, PictureShape::Own, {1552, 240}}, // its own shape
        {{300, 400}, PictureShape::Own, {300, 400}},
        {{0, 240}, PictureShape::GameScreen, {0, 240}}, // no picture stays none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shapeShownAt(c.picture, c.shape), c.shown)
            << c.picture.width << "x" << c.picture.height;
    }
}

} // namespace
