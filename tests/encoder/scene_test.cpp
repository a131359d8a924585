// Scenes are deterministic, move, and carry the detail and noise that make pictures real.
#include "testkit/scene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testkit::renderScene;
using testkit::SceneFrame;
using testkit::SceneStyle;

// Mean absolute difference of horizontally neighbouring green samples.
double detail(const SceneFrame& frame) {
    double sum = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 1; x < frame.width; ++x) {
            // Rows lie one after another without padding, three bytes a pixel, and the 1 picks
            // green. x starts at 1, so i - 3 stays in the same row.
            const size_t i = (static_cast<size_t>(y) * frame.width + x) * 3 + 1;
            sum += std::abs(frame.rgb[i] - frame.rgb[i - 3]);
        }
    }
    // Each row has width - 1 neighbour pairs, so the frame must be at least two pixels wide.
    return sum / (static_cast<double>(frame.width - 1) * frame.height);
}

// Both frames must have the same size, since the length of a also bounds the reads from b.
size_t differingPixels(const SceneFrame& a, const SceneFrame& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        count +=
            (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2])
                ? 1
                : 0;
    }
    return count;
}

TEST(Scene, IsDeterministicAndMoves) {
    for (const int height : {576, 486}) {
        const SceneFrame frame = renderScene(10, 720, height);
        ASSERT_EQ(frame.rgb.size(), 720u * height * 3);
        EXPECT_EQ(renderScene(10, 720, height).rgb, frame.rgb);
        // Noise alone changes most pixels; the smooth style changes where things move.
        EXPECT_GT(differingPixels(frame, renderScene(11, 720, height)), frame.rgb.size() / 6);
        const SceneFrame smooth = renderScene(10, 720, height, SceneStyle::Smooth);
        const size_t moved =
            differingPixels(smooth, renderScene(40, 720, height, SceneStyle::Smooth));
        // Two percent of the pixels: 8294 of 414720 at 576 lines. The frames lie 30 apart, so that
        // slow movement adds up.
        EXPECT_GT(moved, 720u * height / 50);
    }
}

TEST(Scene, RealisticFramesCarryFineDetailAndSmoothOnesDoNot) {
    const double realistic = detail(renderScene(0));
    const double smooth = detail(renderScene(0, 720, 576, SceneStyle::Smooth));
    // The gap between 8.0 and 1.5 keeps the two styles clearly apart.
    EXPECT_GT(realistic, 8.0);
    EXPECT_LT(smooth, 1.5);
}

} // namespace
