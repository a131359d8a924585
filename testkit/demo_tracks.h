// Synthetic tracks for the demo, for users who want to try the viewer, and for benchmarks:
// moving scenes coded with the field codec, one field per slot, the two fields of a frame one
// millisecond apart so that the viewer joins them, cameras taking turns.
#pragma once

#include "testkit/track_writer.h"

#include <cstdio>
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

// Writes the whole track file to out in memory that does not grow with the track: each record
// goes into the scratch file (read and write, empty) as soon as it is encoded, and once the
// largest record fixes the slot size the records are copied from there into their slots.
// progress, when given, is called with (done, total) frames. False on a write or read error.
bool writeDemoTrack(const DemoTrackSpec& spec, std::FILE* out, std::FILE* scratch,
                    const std::function<void(int, int)>& progress = nullptr);

// Writes the track to the file at path, with an unnamed scratch file; false on any error.
bool writeDemoTrackFile(const DemoTrackSpec& spec, const std::string& path);

} // namespace testkit
