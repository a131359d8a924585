// The control panel as a window: docked below the video window and shown after it, its
// placement kept, dragged by its surface; its keys, context menu and dropped tracks.
#include "panel/qt/control_panel.h"

#include "panel/dock_position.h"
#include "panel/qt/about_box.h"
#include "panel/qt/dropped_track.h"
#include "panel/qt/panel_keys.h"
#include "panel/qt/panel_menu.h"
#include "panel/qt/recent_tracks.h"
#include "panel/qt/shortcuts_dialog.h"
#include "panel/qt/timeline_window.h"
#include "panel/qt/window_placement.h"
#include "platform/settings_store.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

void CControlPanel::showPanel() {
    show();
    if (chooseFirstTrack_) {
        // The open dialog comes up as soon as the event loop runs, over the shown panel.
        chooseFirstTrack_ = false;
        QMetaObject::invokeMethod(
            this, [this] { command(ControlId::Eject); }, Qt::QueuedConnection);
    }
}

bool CControlPanel::eventFilter(QObject* watched, QEvent* event) {
    // A window manager keeps an owned window above its owner, and minimises it with the owner,
    // only when the owner was already its window when the owned one came: the panel is shown
    // after the video window's first exposure, not before. Until then the moves and resizes
    // of the first show are no user's, and a restored placement stays as it was saved.
    if (watched == owner_ && event->type() == QEvent::Show && owner_->windowHandle() != nullptr) {
        owner_->removeEventFilter(this);
        owner_->windowHandle()->installEventFilter(this);
    } else if (owner_ != nullptr && watched == owner_->windowHandle() &&
               event->type() == QEvent::Expose && owner_->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        ownerShown_ = true;
        // Now with the window manager's frame, if it has one.
        if (!restored_) {
            redock();
        }
        showPanel();
    }
    return QWidget::eventFilter(watched, event);
}

bool CControlPanel::handleKey(const QKeyEvent& event) {
    const Shortcut* shortcut = findShortcut(event.key(), event.modifiers());
    if (shortcut == nullptr) {
        return false;
    }
    switch (shortcut->action) {
    case KeyAction::Button:
        if (!shortcut->button || !commandAvailable(*shortcut->button)) {
            return false;
        }
        command(*shortcut->button);
        return true;
    case KeyAction::PlayOrStop:
        if (panelMode_ != PanelMode::Playback) {
            return false;
        }
        if (!event.isAutoRepeat()) {
            command(playMode_ ? ControlId::Stop : ControlId::Play);
        }
        return true;
    case KeyAction::FullScreen:
        if (owner_ != nullptr) {
            owner_->setWindowState(owner_->windowState() ^ Qt::WindowFullScreen);
        }
        return true;
    case KeyAction::Close:
        if (owner_ != nullptr) {
            owner_->close();
        }
        return true;
    case KeyAction::Help:
        showShortcuts();
        return true;
    case KeyAction::Timeline:
        showTimeline();
        return true;
    }
    return false;
}

std::vector<std::string> CControlPanel::recentTracks() const {
    return settings_ != nullptr ? ::recentTracks(*settings_) : std::vector<std::string>{};
}

// The list and the About box are centred on the video window: they are taller than the panel,
// which sits at the bottom of the screen.
void CControlPanel::showShortcuts() {
    CShortcutsDlg dialog(owner_ != nullptr ? owner_ : this, language_);
    dialog.exec();
}

void CControlPanel::showTimeline() {
    if (timeline_ == nullptr) {
        timeline_ = new CTimelineWindow(this, language_, player_.trackIndex());
        connect(timeline_, &CTimelineWindow::indexWanted, this, [this] { player_.indexTrack(); });
        // A click shows its picture as the position slider does: playing goes on from there.
        connect(timeline_, &CTimelineWindow::pictureChosen, this, [this](int32_t position) {
            player_.gotoPicture(position);
            resumePlaying();
        });
        connect(timeline_, &CTimelineWindow::keyPressed, this,
                [this](const QKeyEvent& event) { handleKey(event); });
        timeline_->showPosition(player_.status().index);
    }
    timeline_->show();
    timeline_->raise();
    timeline_->activateWindow();
}

void CControlPanel::showAbout() {
    ::showAbout(owner_ != nullptr ? owner_ : this, language_);
}

void CControlPanel::redock() {
    if (owner_ == nullptr || placement_ != Placement::OwnWindow || !ownerShown_) {
        return;
    }
    const auto edges = [](const QRect& rect) {
        return platform::Rect{rect.left(), rect.top(), rect.left() + rect.width(),
                              rect.top() + rect.height()};
    };
    const QScreen* screen = owner_->screen();
    const DockPoint docked =
        dockedPosition(edges(owner_->frameGeometry()), width(), height(),
                       screen != nullptr ? edges(screen->availableGeometry()) : platform::Rect{});
    move(docked.x, docked.y);
}

bool CControlPanel::restorePlacement() {
    // A rectangle off every screen, or too small to hold a control, is not restored: the panel
    // stays docked below the frame.
    const std::optional<CheckedRect> saved = checkedRect(
        readEdges(*settings_, platform::Setting::PanelXPos), screenAreas(), primaryScreenArea());
    if (saved && saved->onScreen) {
        setGeometry(saved->rect);
        return true;
    }
    return false;
}

void CControlPanel::savePlacement() {
    // Saved only as it would be restored.
    const QRect placed = frameGeometry();
    const std::optional<CheckedRect> usable =
        checkedRect(edgesOf(placed), screenAreas(), primaryScreenArea());
    if (usable && usable->onScreen) {
        writeEdges(*settings_, platform::Setting::PanelXPos, placed);
    }
}

void CControlPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && placement_ == Placement::OwnWindow) {
        // The panel has no caption: it is dragged by its own surface.
        dragAnchor_ = event->position().toPoint();
        draggingPanel_ = true;
    }
}

void CControlPanel::mouseMoveEvent(QMouseEvent* event) {
    if (draggingPanel_) {
        move(frameGeometry().topLeft() + (event->position().toPoint() - dragAnchor_));
    }
}

void CControlPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        draggingPanel_ = false;
    }
}

void CControlPanel::wheelEvent(QWheelEvent* event) {
    // The wheel has no function on the panel.
    event->accept();
}

void CControlPanel::closeEvent(QCloseEvent* event) {
    // Closing the panel closes the video window, which ends the program. Once the video window
    // is closed, the program's quitting closes every window: the panel then agrees, or the
    // quit would be cancelled and the program would keep running with the panel alone.
    if (owner_ != nullptr && owner_->isVisible()) {
        event->ignore();
        owner_->close();
    }
}

void CControlPanel::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}

void CControlPanel::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = makePanelMenu(*this);
    menu->exec(event->globalPos());
}

void CControlPanel::takeTrackDrag(QDragEnterEvent& event) {
    if (canOpenTrack() && droppedTrack(event.mimeData())) {
        event.acceptProposedAction();
    }
}

void CControlPanel::takeTrackDrop(QDropEvent& event) {
    const std::optional<std::string> track = droppedTrack(event.mimeData());
    if (track && canOpenTrack()) {
        event.acceptProposedAction();
        openTrack(*track);
    }
}

void CControlPanel::dragEnterEvent(QDragEnterEvent* event) {
    takeTrackDrag(*event);
}

void CControlPanel::dropEvent(QDropEvent* event) {
    takeTrackDrop(*event);
}
