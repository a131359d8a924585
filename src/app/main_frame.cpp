#include "app/main_frame.h"

#include "app/command_line.h"
#include "app/placement.h"
#include "app/video_view.h"
#include "base/log.h"
#include "engine/player_command.h"
#include "panel/qt/dropped_track.h"
#include "panel/qt/resource_image.h"
#include "panel/qt/window_placement.h"
#include "platform/qt/ansi_text.h"
#include "text/text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kFrameIcon = 128;

} // namespace

CMainFrame::CMainFrame(platform::SettingsStore& settings, std::unique_ptr<PanelLink> panel)
    : settings_(settings), panel_(std::move(panel)) {
    setWindowTitle(QStringLiteral("PVidoria"));
    // The panel window and the dialogs show the same icon: a window without one of its own
    // takes its owner's.
    setWindowIcon(QPixmap::fromImage(iconResourceImage(kFrameIcon)));
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame() {
    // The geometry without the window manager's decorations: setting the same geometry at the
    // next start puts the window back exactly.
    if (loaded_) {
        savePlacement(settings_, geometry());
    }
    panel_.reset();
    delete view_;
}

void CMainFrame::setCommandLine(std::string commandLine) {
    commandLine_ = std::move(commandLine);
}

bool CMainFrame::loadFrame() {
    const FramePlacement placement =
        initialPlacement(settings_, screenAreas(), primaryScreenArea());
    if (placement.positioned) {
        setGeometry(placement.geometry);
    } else {
        resize(placement.geometry.size());
    }

    view_ = new CVideoView(*panel_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    setFocusProxy(view_);
    view_->setResizeHandler([this] { panel_->request(PanelButton::Repaint); });

    setWindowTitle(platform::qt::fromAnsi(lookupText("viewtitle")));
    panel_->setInitialTrackPath(withoutQuotes(commandLine_));
    if (!panel_->create(*this)) {
        return false;
    }
    if (!placement.positioned) {
        // The default size is the picture's: a panel laid out inside the frame adds its own.
        layout->activate();
        resize(size() + placement.geometry.size() - view_->size());
    }
    loaded_ = true;
    logMessage("loadframe.\n");
    return true;
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    panel_->redock();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    panel_->redock();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (panel_->canOpenTrack() && droppedTrack(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const std::optional<std::string> track = droppedTrack(event->mimeData());
    if (track && panel_->canOpenTrack()) {
        event->acceptProposedAction();
        panel_->openTrack(*track);
    }
}
