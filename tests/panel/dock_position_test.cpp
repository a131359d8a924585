/*
 * Checks where a 624 x 184 panel is docked: centred under its owner's bottom edge, then moved to
 * stay inside the given screen. An empty screen rectangle switches that second part off.
 */
#include "panel/dock_position.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(DockPosition, CentredBelowTheOwnerAndInsideTheScreen) {
    const platform::Rect screen{0, 0, 1280, 1024};
    // In the first case (700 - 624) / 2 = 38 is added to the left edge 100, and y is the owner's
    // bottom, 650. When the screen is too narrow, the left edge wins over the right. In the last
    // case y + 184 would overflow an int.
    struct Case {
        const char* what;
        platform::Rect owner;
        platform::Rect screen;
        int x, y;
    } cases[] = {
        {"centred below", {100, 50, 800, 650}, screen, 138, 650},
        {"an odd difference rounds towards the owner's left", {0, 0, 697, 100}, screen, 36, 100},
        {"a narrow window at the left edge", {0, 0, 300, 400}, screen, 0, 400},
        {"a narrow window at the right edge", {980, 0, 1280, 400}, screen, 656, 400},
        {"too low: the bottom edge on the screen's", {100, 700, 796, 1000}, screen, 136, 840},
        {"maximised", {0, 0, 1280, 1024}, screen, 328, 840},
        {"above the screen: the top edge on the screen's", {100, -900, 796, -300}, screen, 136, 0},
        {"a second screen to the right", {1300, 0, 1700, 300}, {1280, 0, 2560, 1024}, 1280, 300},
        {"a screen narrower than the panel keeps the left edge",
         {0, 0, 500, 300},
         {0, 0, 500, 400},
         0,
         216},
        {"no screen: docked only", {-400, 0, -100, 200}, {}, -562, 200},
        {"edges at the int extremes",
         {INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX},
         {},
         INT_MAX - 317,
         INT_MAX},
    };
    for (const Case& c : cases) {
        const DockPoint point = dockedPosition(c.owner, 624, 184, c.screen);
        EXPECT_EQ(point.x, c.x) << c.what;
        EXPECT_EQ(point.y, c.y) << c.what;
    }
}

} // namespace
