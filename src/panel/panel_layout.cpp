#include "panel/panel_layout.h"

namespace panel_layout {

namespace {

constexpr ButtonKind kPush = ButtonKind::Push, kLatch = ButtonKind::Latch;
constexpr Mode kPlayback = Mode::Playback, kProcessing = Mode::Processing, kAlways = Mode::Always;

constexpr ButtonSpec kButtons[] = {
    {101, kPush, kPlayback, 60, 135, 136, 155, "tip-start"},
    {103, kPush, kPlayback, 88, 139, 140, 157, "tip-back"},
    {104, kPush, kPlayback, 116, 141, 142, 158, "tip-sback"},
    {105, kPush, kPlayback, 144, 143, 144, 159, "tip-stop"},
    {106, kPush, kPlayback, 172, 145, 146, 160, "tip-splay"},
    {107, kPush, kPlayback, 200, 147, 148, 161, "tip-play"},
    {109, kPush, kPlayback, 228, 151, 152, 163, "tip-end"},
    {127, kPush, kPlayback, 316, 195, 197, 0, "tip-search"},
    {128, kPush, kPlayback, 344, 201, 200, 0, "tip-filter"},
    {114, kLatch, kPlayback, 372, 172, 173, 167, "tip-full"},
    {112, kPush, kAlways, 400, 168, 169, 165, "tip-one"},
    {129, kPush, kPlayback, 450, 232, 224, 166, "tip-process"},
    {113, kPush, kAlways, 478, 170, 171, 166, "tip-export"},
    {126, kPush, kAlways, 506, 193, 194, 0, "tip-print"},
    {110, kPush, kPlayback, 534, 153, 154, 164, "tip-eject"},
    {139, kLatch, kProcessing, 60, 233, 225, 0, "tip-blur"},
    {140, kLatch, kProcessing, 88, 226, 227, 0, "tip-edges"},
    {141, kLatch, kProcessing, 116, 228, 229, 0, "tip-highpass1"},
    {142, kLatch, kProcessing, 144, 230, 231, 0, "tip-highpass2"},
    {130, kPush, kProcessing, 186, 214, 215, 0, "tip-grey"},
    {134, kPush, kProcessing, 228, 217, 218, 0, "tip-doit"},
    {131, kPush, kProcessing, 270, 220, 221, 0, "tip-undo"},
    {132, kPush, kProcessing, 298, 222, 207, 0, "tip-undoall"},
    {143, kLatch, kProcessing, 340, 236, 235, 0, "tip-manipulate"},
    {133, kPush, kProcessing, 450, 208, 209, 0, "tip-cancel"},
};

// Slider 123's range follows the open track; 0 ... 100 stands until one is opened.
constexpr SliderSpec kSliders[] = {
    {123, kPlayback, 48, 133, 0, 100, 0, "position", 56},
    {124, kPlayback, 348, 175, 0, 1000, 999, "pitch", 356},
    {125, kPlayback, 508, 177, 0, 3, 0, "scale", 516},
    {135, kProcessing, 28, 223, 0, 1000, 0, "Filter", 36},
    {136, kProcessing, 173, 223, 1, 1000, 0, "Helligkeit", 181},
    {137, kProcessing, 318, 223, 0, 1000, 0, "Kontrast", 326},
    {138, kProcessing, 463, 223, 0, 1000, 0, "Gamma Korrektur", 471},
};

} // namespace

std::span<const ButtonSpec> buttons() {
    return kButtons;
}
std::span<const SliderSpec> sliders() {
    return kSliders;
}

} // namespace panel_layout
