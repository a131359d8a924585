// Synthetic tracks for the demo, for users who want to try the viewer, and for benchmarks:
// moving scenes coded with the field codec, one field per slot, the two fields of a frame one
// millisecond apart so that the viewer joins them, cameras taking turns.
#pragma once

#include "testkit/track_writer.h"

#include <functional>
#include <string>

namespace testkit {

enum class DemoPreset {
    Demo,    // 625-line frames of four cameras in a wrapped ring
    Pal,     // 625-line frames
    Ntsc,    // 525-line frames
    Mixed,   // field codec frames, JPEG pictures, a SNAKE and an MPEG-2 picture
    Damaged, // frames with a changed picture, a damaged stream, an empty and a cut record
};

struct DemoTrackSpec {
    DemoPreset preset = DemoPreset::Demo;
    int pictures = 12; // frames (a JPEG, SNAKE or MPEG-2 picture counts as one)
    int cameras = 4;
};

// "demo", "pal", "ntsc", "mixed" or "damaged".
bool parseDemoPreset(const std::string& name, DemoPreset& preset);

// The whole track file. progress, when given, is called with (done, total) frames.
Bytes makeDemoTrack(const DemoTrackSpec& spec,
                    const std::function<void(int, int)>& progress = nullptr);

} // namespace testkit
