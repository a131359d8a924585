// The keyboard of both windows: one action per shortcut, each with its key sequence, added to
// the video window, the panel window and the timeline window, so a key does the same in each.
// Most keys stand for a panel control and run its command as a click would (latches, play
// buttons and sliders follow); a control's key, tool tip and command are all found by its
// ControlId. An action is enabled only while its command works (the control is shown in the
// current mode and enabled), so the other mode's keys are left to the window.
#pragma once

#include "panel/control_id.h"

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <span>
#include <variant>
#include <vector>

class CControlPanel;
class QAction;
class QWidget;

// What a key runs that is no control of the panel.
enum class WindowCommand {
    PlayOrStop, // play forwards, or stop what plays (playback mode only)
    FullScreen, // the video window fills the screen or comes back
    Close,      // closes the program, saving the placements
    Help,       // the list of shortcuts
    Timeline,   // the timeline window
};

struct Shortcut {
    std::variant<ControlId, WindowCommand> command;
    QKeyCombination key;
    bool autoRepeat = true; // false: a held key runs its command once
};

// In the order the help lists them.
std::span<const Shortcut> shortcuts();
// The text key of what a shortcut does: its control's tool tip, or its window command's text.
const char* descriptionKey(const Shortcut& shortcut);
// The key as the toolkit names it on this system, in its loaded translation ("Strg+Umschalt+Z").
QString keyName(const Shortcut& shortcut);

class PanelKeys final : public QObject {
    Q_OBJECT

public:
    // The actions of every shortcut, children of this object; the panel's controls exist.
    explicit PanelKeys(CControlPanel& panel);

    // The keys work in window (and its children) while it is the active window.
    void addTo(QWidget& window);

protected:
    // Watches the controls: a change of their enabled state changes what the keys can run.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(const Shortcut& shortcut);
    bool available(const Shortcut& shortcut) const;
    // Enables the actions whose command works now.
    void refresh();

    CControlPanel& panel_;
    std::vector<QAction*> actions_; // in the order of shortcuts()
};
