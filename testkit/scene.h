// Moving synthetic scenes: deterministic camera-like frames for tests and benchmarks.
//
// A realistic frame has a colour gradient that drifts over time, a soft-edged disc and a
// hard-edged bar that move, a patch of fine detail (stripes down to one pixel, a checker
// board, a zone plate) and a little noise. A smooth frame keeps only the gradient and the
// soft disc, for round trips where fine detail would only measure the quantiser. A detailed
// frame has the detail of a camera picture everywhere: textured ground and walls, buildings
// with hard edges and windows, a passing car and sensor noise (the horizontal differences of
// its luminance have an entropy of about 5.5 bits).
#pragma once

#include <cstdint>
#include <vector>

namespace testkit {

enum class SceneStyle { Realistic, Smooth, Detailed };

struct SceneFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // red, green, blue per pixel, top row first, no row padding
};

// The same arguments give the same bytes on every run and machine. Any positive size works;
// 720 x 576 and 720 x 486 are the field codec's frames.
SceneFrame renderScene(int frameNumber, int width = 720, int height = 576,
                       SceneStyle style = SceneStyle::Realistic);
// The same into frame, reusing its memory (for writers of many frames).
void renderScene(SceneFrame& frame, int frameNumber, int width, int height, SceneStyle style);

} // namespace testkit
