// The keyboard of both windows: which key does what, in which mode, and how the shortcuts are
// named in the user's language for the list the help shows. Most keys stand for a panel
// button and run its command, so latches, play buttons and sliders follow as after a click.
#pragma once

#include "text/text.h"

#include <Qt>

#include <span>
#include <string>

enum class KeyAction {
    Button,     // the command of the button
    PlayOrStop, // play forwards, or stop what plays
    FullScreen, // the video window fills the screen or comes back
    Close,      // closes the program, saving the placements
    Help,       // the list of shortcuts
    Timeline,   // the timeline window
};

struct Shortcut {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    KeyAction action;
    // The button whose command runs (KeyAction::Button) or whose mode the key belongs to
    // (PlayOrStop: the play button); 0 for keys that work in both modes.
    int button;
    const char* descriptionKey; // text key
};

// In the order the help lists them.
std::span<const Shortcut> shortcuts();

// The shortcut of a key press (keypad and auto-repeat aside), or none.
const Shortcut* findShortcut(int key, Qt::KeyboardModifiers modifiers);

// The key as the user's keyboard labels it, "Strg+Umschalt+Z" (Windows-1252).
std::string shortcutLabel(const Shortcut& shortcut, Language language);
