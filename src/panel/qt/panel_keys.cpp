#include "panel/qt/panel_keys.h"

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr KeyAction kButton = KeyAction::Button;

const Shortcut kShortcuts[] = {
    {Qt::Key_Space, kNone, KeyAction::PlayOrStop, 107, "key-playstop"},
    {Qt::Key_Left, kNone, kButton, 104, "tip-sback"},
    {Qt::Key_Right, kNone, kButton, 106, "tip-splay"},
    {Qt::Key_Left, kShift, kButton, 103, "tip-back"},
    {Qt::Key_Right, kShift, kButton, 107, "tip-play"},
    {Qt::Key_Home, kNone, kButton, 101, "tip-start"},
    {Qt::Key_End, kNone, kButton, 109, "tip-end"},
    {Qt::Key_O, kCtrl, kButton, 110, "tip-eject"},
    {Qt::Key_F, kCtrl, kButton, 127, "tip-search"},
    {Qt::Key_K, kCtrl, kButton, 128, "tip-filter"},
    {Qt::Key_F, kNone, kButton, 114, "tip-full"},
    {Qt::Key_1, kCtrl, kButton, 112, "tip-one"},
    {Qt::Key_P, kNone, kButton, 129, "tip-process"},
    {Qt::Key_Escape, kNone, kButton, 133, "tip-cancel"},
    {Qt::Key_Z, kCtrl, kButton, 131, "tip-undo"},
    {Qt::Key_Z, kCtrlShift, kButton, 132, "tip-undoall"},
    {Qt::Key_E, kCtrl, kButton, 113, "tip-export"},
    {Qt::Key_P, kCtrl, kButton, 126, "tip-print"},
    {Qt::Key_F11, kNone, KeyAction::FullScreen, 0, "key-fullscreen"},
    {Qt::Key_F1, kNone, KeyAction::Help, 0, "key-help"},
    {Qt::Key_T, kNone, KeyAction::Timeline, 0, "key-timeline"},
    {Qt::Key_Q, kCtrl, KeyAction::Close, 0, "key-close"},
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
