// The panel's controls by name: every button and slider of both rows, with the control id the
// skin's resources and the engine's panel buttons were numbered by. The layout table, the
// panel, its menu, its keys and the tests all name a control through this one enumeration.
#pragma once

enum class ControlId : int {
    First = 101,
    FastBackward = 102,
    PlayBackward = 103,
    StepBackward = 104,
    Stop = 105,
    StepForward = 106,
    Play = 107,
    FastForward = 108,
    Last = 109,
    Eject = 110,
    PictureSize = 112,
    Export = 113,
    FieldView = 114,
    PositionSlider = 123,
    DelaySlider = 124,
    ScaleSlider = 125,
    Print = 126,
    Search = 127,
    CameraFilter = 128,
    EnterProcessing = 129,
    Grey = 130,
    Undo = 131,
    UndoAll = 132,
    LeaveProcessing = 133,
    ApplyChanges = 134,
    StrengthSlider = 135,
    BrightnessSlider = 136,
    ContrastSlider = 137,
    GammaSlider = 138,
    BlurFilter = 139,
    EdgesFilter = 140,
    HighPass1Filter = 141,
    HighPass2Filter = 142,
    Tool = 143,
};

// The filter buttons side by side, as FilterLatches counts them (0 ... 3).
constexpr ControlId filterButton(int index) {
    return static_cast<ControlId>(static_cast<int>(ControlId::BlurFilter) + index);
}
constexpr bool isFilterButton(ControlId id) {
    return id >= ControlId::BlurFilter && id <= ControlId::HighPass2Filter;
}
constexpr int filterIndex(ControlId id) {
    return static_cast<int>(id) - static_cast<int>(ControlId::BlurFilter);
}
