// A key pressed in a window as the window system delivers it, through the windows' shortcuts.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// Presses a key in a widget as the window system delivers it, its window made the active one
// first: true when one of the shortcuts took the key, false when it was left to the window.
inline bool pressKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     bool autoRepeat = false) {
    QWidget* window = target.window();
    if (QApplication::activeWindow() != window) {
        // At once, without running the event loop: a dialog test's pending act stays pending.
        QApplication::setActiveWindow(window);
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(&target, &press);
    return press.isAccepted();
}
