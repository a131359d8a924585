/*
 * Turns a table of key combinations into actions and routes each triggered one to the panel or to
 * its window. The constructor makes one action per table row, and refresh pairs the two by index,
 * so both must keep the same order and length. A control's row runs the panel's command, while a
 * window command is handled in run. Which actions are enabled is worked out again when a watched
 * button's enabled state changes or the panel emits toolsChanged. A window gets the keys only
 * through addTo.
 */
#include "panel/qt/panel_keys.h"

#include "panel/panel_layout.h"
#include "panel/qt/control_panel.h"
#include "panel/qt/skin_button.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

namespace {

constexpr Qt::KeyboardModifier kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifier kShift = Qt::ShiftModifier;

// Each action's handler keeps a reference to its row and shortcuts() hands out a view of the
// table, so the rows must outlive both.
const Shortcut kShortcuts[] = {
    // Holding Space must not toggle play on and off.
    {WindowCommand::PlayOrStop, Qt::Key_Space, false},
    {ControlId::StepBackward, Qt::Key_Left},
    {ControlId::StepForward, Qt::Key_Right},
    {ControlId::PlayBackward, kShift | Qt::Key_Left},
    {ControlId::Play, kShift | Qt::Key_Right},
    {ControlId::First, Qt::Key_Home},
    {ControlId::Last, Qt::Key_End},
    {ControlId::Eject, kCtrl | Qt::Key_O},
    {ControlId::Search, kCtrl | Qt::Key_F},
    {ControlId::CameraFilter, kCtrl | Qt::Key_K},
    {ControlId::FieldView, Qt::Key_F},
    {ControlId::PictureSize, kCtrl | Qt::Key_1},
    {ControlId::EnterProcessing, Qt::Key_P},
    {ControlId::LeaveProcessing, Qt::Key_Escape},
    {ControlId::Undo, kCtrl | Qt::Key_Z},
    {ControlId::UndoAll, kCtrl | kShift | Qt::Key_Z},
    {ControlId::Export, kCtrl | Qt::Key_E},
    {ControlId::Print, kCtrl | Qt::Key_P},
    {WindowCommand::FullScreen, Qt::Key_F11},
    {WindowCommand::Help, Qt::Key_F1},
    {WindowCommand::Timeline, Qt::Key_T},
    {WindowCommand::Close, kCtrl | Qt::Key_Q},
};

} // namespace

std::span<const Shortcut> shortcuts() {
    return kShortcuts;
}

const char* descriptionKey(const Shortcut& shortcut) {
    if (const ControlId* id = std::get_if<ControlId>(&shortcut.command)) {
        const panel_layout::ButtonSpec* spec = panel_layout::findButton(*id);
        // A control without a button in the layout yields an empty text, not a null pointer.
        return spec != nullptr ? spec->tipKey : "";
    }
    switch (std::get<WindowCommand>(shortcut.command)) {
    case WindowCommand::PlayOrStop:
        return "key-playstop";
    case WindowCommand::FullScreen:
        return "key-fullscreen";
    case WindowCommand::Close:
        return "key-close";
    case WindowCommand::Help:
        return "key-help";
    case WindowCommand::Timeline:
        return "key-timeline";
    }
    return "";
}

QString keyName(const Shortcut& shortcut) {
    return QKeySequence(shortcut.key).toString(QKeySequence::NativeText);
}

PanelKeys::PanelKeys(CControlPanel& panel) : QObject(&panel), panel_(panel) {
    for (const Shortcut& shortcut : kShortcuts) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(shortcut.key));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setAutoRepeat(shortcut.autoRepeat);
        connect(action, &QAction::triggered, this, [this, &shortcut] { run(shortcut); });
        actions_.push_back(action);
        if (const ControlId* id = std::get_if<ControlId>(&shortcut.command)) {
            if (CSkinButton* button = panel_.button(*id)) {
                button->installEventFilter(this);
            }
        }
    }
    // The mode decides which controls are shown.
    connect(&panel_, &CControlPanel::toolsChanged, this, &PanelKeys::refresh);
    // Nothing has signalled a change yet, so the starting state is set here, once all actions
    // exist.
    refresh();
}

void PanelKeys::addTo(QWidget& window) {
    for (QAction* action : actions_) {
        window.addAction(action);
    }
}

bool PanelKeys::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: it still goes on to the button.
    if (event->type() == QEvent::EnabledChange) {
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

bool PanelKeys::available(const Shortcut& shortcut) const {
    if (const ControlId* id = std::get_if<ControlId>(&shortcut.command)) {
        return panel_.commandAvailable(*id);
    }
    switch (std::get<WindowCommand>(shortcut.command)) {
    case WindowCommand::PlayOrStop:
        // Not asked through commandAvailable(Play): that button is disabled while the track plays
        // forwards, and Space must still be able to stop it then.
        return !panel_.processingMode();
    case WindowCommand::Timeline:
        return !panel_.drivesClock();
    case WindowCommand::FullScreen:
    case WindowCommand::Close:
    case WindowCommand::Help:
        break;
    }
    return true;
}

void PanelKeys::refresh() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->setEnabled(available(kShortcuts[i]));
    }
}

void PanelKeys::run(const Shortcut& shortcut) {
    if (const ControlId* id = std::get_if<ControlId>(&shortcut.command)) {
        panel_.command(*id);
        return;
    }
    // The owner may be a part of its window (the compare window's panel strip).
    QWidget* owner = panel_.owner() != nullptr ? panel_.owner()->window() : nullptr;
    switch (std::get<WindowCommand>(shortcut.command)) {
    case WindowCommand::PlayOrStop:
        // Any play mode counts, not just Play: Space during fast backward play stops it, and the
        // next press plays forwards.
        panel_.command(panel_.playMode() ? ControlId::Stop : ControlId::Play);
        break;
    case WindowCommand::FullScreen:
        if (owner != nullptr) {
            // The exclusive or flips the full screen bit alone, so a maximized window comes back
            // maximized.
            owner->setWindowState(owner->windowState() ^ Qt::WindowFullScreen);
        }
        break;
    case WindowCommand::Close:
        if (owner != nullptr) {
            owner->close();
        }
        break;
    case WindowCommand::Help:
        panel_.showShortcuts();
        break;
    case WindowCommand::Timeline:
        panel_.showTimeline();
        break;
    }
}
