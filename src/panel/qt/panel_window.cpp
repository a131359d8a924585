// The control panel as a window: shown once placed, the windows it opens (the shortcuts, the
// timeline, About), its recent tracks, and closing it.
#include "panel/qt/control_panel.h"

#include "panel/qt/about_box.h"
#include "panel/qt/panel_docking.h"
#include "panel/qt/panel_keys.h"
#include "panel/qt/recent_tracks.h"
#include "panel/qt/shortcuts_dialog.h"
#include "panel/qt/timeline_window.h"
#include "platform/settings_store.h"

#include <QCloseEvent>
#include <QWheelEvent>

void CControlPanel::showPanel() {
    show();
    if (chooseFirstTrack_) {
        // The open dialog comes up as soon as the event loop runs, over the shown panel.
        chooseFirstTrack_ = false;
        QMetaObject::invokeMethod(
            this, [this] { command(ControlId::Eject); }, Qt::QueuedConnection);
    }
}

void CControlPanel::redock() {
    docking_->redock();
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
        if (keys_ != nullptr) {
            keys_->addTo(*timeline_);
        }
        timeline_->showPosition(player_.status().index);
    }
    timeline_->show();
    timeline_->raise();
    timeline_->activateWindow();
}

void CControlPanel::showAbout() {
    ::showAbout(owner_ != nullptr ? owner_ : this, language_);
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
