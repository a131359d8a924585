/*
 * The panel's layout lives here as two constant tables, one for buttons and one for sliders,
 * handed out as read-only views. The panel walks them in table order to create the controls and
 * walks them again at each mode change to show or hide them. Nothing is computed or changed at run
 * time, so moving a control means editing its row.
 */
#include "panel/panel_layout.h"

namespace panel_layout {

namespace {

constexpr ButtonKind kPush = ButtonKind::Push, kLatch = ButtonKind::Latch;
constexpr Mode kPlayback = Mode::Playback, kProcessing = Mode::Processing, kAlways = Mode::Always;

// The columns are id, kind, mode, x, then the normal, pushed and disabled images and the tip key.
// Playback and processing buttons share one strip and may take the same x, as First and BlurFilter
// do at 60, because they are not shown together. The Always buttons at 400, 478 and 506 stay
// visible in both modes, so those places must remain free in both.
constexpr ButtonSpec kButtons[] = {
    {ControlId::First, kPush, kPlayback, 60, 135, 136, 155, "tip-start"},
    {ControlId::PlayBackward, kPush, kPlayback, 88, 139, 140, 157, "tip-back"},
    {ControlId::StepBackward, kPush, kPlayback, 116, 141, 142, 158, "tip-sback"},
    {ControlId::Stop, kPush, kPlayback, 144, 143, 144, 159, "tip-stop"},
    {ControlId::StepForward, kPush, kPlayback, 172, 145, 146, 160, "tip-splay"},
    {ControlId::Play, kPush, kPlayback, 200, 147, 148, 161, "tip-play"},
    {ControlId::Last, kPush, kPlayback, 228, 151, 152, 163, "tip-end"},
    {ControlId::Search, kPush, kPlayback, 316, 195, 197, 0, "tip-search"},
    {ControlId::CameraFilter, kPush, kPlayback, 344, 201, 200, 0, "tip-filter"},
    {ControlId::FieldView, kLatch, kPlayback, 372, 172, 173, 167, "tip-full"},
    {ControlId::PictureSize, kPush, kAlways, 400, 168, 169, 165, "tip-one"},
    {ControlId::EnterProcessing, kPush, kPlayback, 450, 232, 224, 166, "tip-process"},
    {ControlId::Export, kPush, kAlways, 478, 170, 171, 166, "tip-export"},
    {ControlId::Print, kPush, kAlways, 506, 193, 194, 0, "tip-print"},
    {ControlId::Eject, kPush, kPlayback, 534, 153, 154, 164, "tip-eject"},
    {ControlId::BlurFilter, kLatch, kProcessing, 60, 233, 225, 0, "tip-blur"},
    {ControlId::EdgesFilter, kLatch, kProcessing, 88, 226, 227, 0, "tip-edges"},
    {ControlId::HighPass1Filter, kLatch, kProcessing, 116, 228, 229, 0, "tip-highpass1"},
    {ControlId::HighPass2Filter, kLatch, kProcessing, 144, 230, 231, 0, "tip-highpass2"},
    {ControlId::Grey, kPush, kProcessing, 186, 214, 215, 0, "tip-grey"},
    {ControlId::ApplyChanges, kPush, kProcessing, 228, 217, 218, 0, "tip-doit"},
    {ControlId::Undo, kPush, kProcessing, 270, 220, 221, 0, "tip-undo"},
    {ControlId::UndoAll, kPush, kProcessing, 298, 222, 207, 0, "tip-undoall"},
    {ControlId::Tool, kLatch, kProcessing, 340, 236, 235, 0, "tip-manipulate"},
    {ControlId::LeaveProcessing, kPush, kProcessing, 450, 208, 209, 0, "tip-cancel"},
};

// Slider 123's range follows the open track; 0 ... 100 stands until one is opened.
constexpr SliderSpec kSliders[] = {
    {ControlId::PositionSlider, kPlayback, 48, 133, 0, 100, 0, "position", 56},
    {ControlId::DelaySlider, kPlayback, 348, 175, 0, 1000, 999, "pitch", 356},
    {ControlId::ScaleSlider, kPlayback, 508, 177, 0, 3, 0, "scale", 516},
    {ControlId::StrengthSlider, kProcessing, 28, 223, 0, 1000, 0, "Filter", 36},
    {ControlId::BrightnessSlider, kProcessing, 173, 223, 1, 1000, 0, "Helligkeit", 181},
    {ControlId::ContrastSlider, kProcessing, 318, 223, 0, 1000, 0, "Kontrast", 326},
    {ControlId::GammaSlider, kProcessing, 463, 223, 0, 1000, 0, "Gamma Korrektur", 471},
};

} // namespace

// The view refers to a static table, so it and pointers to its rows stay valid while the program
// runs.
std::span<const ButtonSpec> buttons() {
    return kButtons;
}
// Each label starts 8 pixels right of its slider's x, for instance 56 for the slider at 48; keep
// the two in step when moving one.
std::span<const SliderSpec> sliders() {
    return kSliders;
}

// A linear search that returns the first row with this id. The result points into the table, so
// the caller must not free it.
const ButtonSpec* findButton(ControlId id) {
    for (const ButtonSpec& spec : kButtons) {
        if (spec.id == id) {
            return &spec;
        }
    }
    return nullptr;
}

} // namespace panel_layout
