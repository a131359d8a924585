#include "panel/qt/panel_keys.h"

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr KeyAction kButton = KeyAction::Button;

const Shortcut kShortcuts[] = {
    {Qt::Key_Space, kNone, KeyAction::PlayOrStop, ControlId::Play, "key-playstop"},
    {Qt::Key_Left, kNone, kButton, ControlId::StepBackward, "tip-sback"},
    {Qt::Key_Right, kNone, kButton, ControlId::StepForward, "tip-splay"},
    {Qt::Key_Left, kShift, kButton, ControlId::PlayBackward, "tip-back"},
    {Qt::Key_Right, kShift, kButton, ControlId::Play, "tip-play"},
    {Qt::Key_Home, kNone, kButton, ControlId::First, "tip-start"},
    {Qt::Key_End, kNone, kButton, ControlId::Last, "tip-end"},
    {Qt::Key_O, kCtrl, kButton, ControlId::Eject, "tip-eject"},
    {Qt::Key_F, kCtrl, kButton, ControlId::Search, "tip-search"},
    {Qt::Key_K, kCtrl, kButton, ControlId::CameraFilter, "tip-filter"},
    {Qt::Key_F, kNone, kButton, ControlId::FieldView, "tip-full"},
    {Qt::Key_1, kCtrl, kButton, ControlId::PictureSize, "tip-one"},
    {Qt::Key_P, kNone, kButton, ControlId::EnterProcessing, "tip-process"},
    {Qt::Key_Escape, kNone, kButton, ControlId::LeaveProcessing, "tip-cancel"},
    {Qt::Key_Z, kCtrl, kButton, ControlId::Undo, "tip-undo"},
    {Qt::Key_Z, kCtrlShift, kButton, ControlId::UndoAll, "tip-undoall"},
    {Qt::Key_E, kCtrl, kButton, ControlId::Export, "tip-export"},
    {Qt::Key_P, kCtrl, kButton, ControlId::Print, "tip-print"},
    {Qt::Key_F11, kNone, KeyAction::FullScreen, std::nullopt, "key-fullscreen"},
    {Qt::Key_F1, kNone, KeyAction::Help, std::nullopt, "key-help"},
    {Qt::Key_T, kNone, KeyAction::Timeline, std::nullopt, "key-timeline"},
    {Qt::Key_Q, kCtrl, KeyAction::Close, std::nullopt, "key-close"},
};

// The text key of a key without a printable name of its own; letters, digits and function
// keys are named by themselves.
const char* keyNameKey(Qt::Key key) {
    switch (key) {
    case Qt::Key_Space:
        return "key-space";
    case Qt::Key_Left:
        return "key-left";
    case Qt::Key_Right:
        return "key-right";
    case Qt::Key_Home:
        return "key-home";
    case Qt::Key_End:
        return "key-end";
    case Qt::Key_Escape:
        return "key-escape";
    default:
        return nullptr;
    }
}

std::string plainKeyName(Qt::Key key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return std::string(1, static_cast<char>(key));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return "F" + std::to_string(key - Qt::Key_F1 + 1);
    }
    return {};
}

} // namespace

std::span<const Shortcut> shortcuts() {
    return kShortcuts;
}

const Shortcut* findShortcut(int key, Qt::KeyboardModifiers modifiers) {
    // The arrows, Home and End of the number block are the same keys.
    const Qt::KeyboardModifiers held =
        modifiers & (kCtrl | kShift | Qt::AltModifier | Qt::MetaModifier);
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.key == key && shortcut.modifiers == held) {
            return &shortcut;
        }
    }
    return nullptr;
}

std::string shortcutLabel(const Shortcut& shortcut, Language language) {
    std::string label;
    if (shortcut.modifiers & Qt::ControlModifier) {
        label += lookupTextIn("key-ctrl", language);
        label += '+';
    }
    if (shortcut.modifiers & Qt::ShiftModifier) {
        label += lookupTextIn("key-shift", language);
        label += '+';
    }
    const char* nameKey = keyNameKey(shortcut.key);
    label += nameKey != nullptr ? std::string(lookupTextIn(nameKey, language))
                                : plainKeyName(shortcut.key);
    return label;
}
