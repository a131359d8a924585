// Where the panel's controls stand and what they show: the buttons of both rows with their
// images and tool-tip keys, and the sliders with their track images, ranges, starting values
// and labels. The panel window builds itself from these tables.
#pragma once

#include "panel/control_id.h"

#include <span>

namespace panel_layout {

constexpr int kSkinBitmap = 130;
constexpr int kWidth = 624;
constexpr int kHeight = 184;
constexpr int kButtonY = 134;
constexpr int kButtonSize = 28;
constexpr int kSliderY = 88;
constexpr int kThumbBitmap = 134;
constexpr int kLabelY = 104;
// The information display's place in the skin, right and bottom exclusive.
constexpr int kDisplayLeft = 24, kDisplayTop = 30, kDisplayRight = 600, kDisplayBottom = 76;
// The caption's rectangle, right and bottom exclusive.
constexpr int kCaptionLeft = 340, kCaptionTop = 170, kCaptionRight = 620, kCaptionBottom = 182;
// The title: a black shadow, then the text in its colour.
constexpr int kTitleX = 30, kTitleY = 0, kTitleShadowX = 32, kTitleShadowY = 1;
constexpr unsigned kTitleColour = 0xC7CEDA;

// Which panel modes show a control; Always ones are never hidden.
enum class Mode { Playback, Processing, Always };
enum class ButtonKind { Push, Latch };

// Whether a control of this mode is shown in playback (processing false) or processing.
constexpr bool shownIn(Mode mode, bool processing) {
    return mode == Mode::Always || (mode == Mode::Processing) == processing;
}

struct ButtonSpec {
    ControlId id;
    ButtonKind kind;
    Mode mode;
    int x;
    int normal, pushed, disabled; // bitmap resources, 0 for none
    const char* tipKey;
};

struct SliderSpec {
    ControlId id;
    Mode mode;
    int x;
    int track; // bitmap resource; it gives the slider's size
    int min, max;
    int initial;
    const char* labelKey;
    int labelX;
};

// In the order the panel creates them.
std::span<const ButtonSpec> buttons();
std::span<const SliderSpec> sliders();

// The button of a control, or none (a slider, or a control the table does not place).
const ButtonSpec* findButton(ControlId id);

} // namespace panel_layout
