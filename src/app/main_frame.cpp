#include "app/main_frame.h"

#include "app/command_line.h"
#include "app/panel_notices.h"
#include "app/picture_export.h"
#include "app/picture_print.h"
#include "app/video_view.h"
#include "base/log.h"
#include "engine/player_command.h"
#include "panel/qt/resource_image.h"
#include "panel/qt/window_placement.h"
#include "platform/qt/ansi_text.h"
#include "text/text.h"

#include <QPixmap>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kFrameIcon = 128;
// The size of the picture area at a first start.
constexpr QSize kDefaultViewSize(696, 576);

// A saved rectangle off every screen (a monitor unplugged since) is moved onto the primary one.
SavedPlacement framePlacement(platform::SettingsStore& settings) {
    return {settings, platform::Setting::ViewXPos, SavedPlacement::OffScreen::MovedOntoPrimary};
}

} // namespace

CMainFrame::CMainFrame(platform::SettingsStore& settings, CControlPanel::Placement placement,
                       Language language)
    : settings_(settings), panel_(new CControlPanel(placement, language, this)),
      view_(new CVideoView(this)), notices_(new PanelNotices(this)) {
    setWindowTitle(QStringLiteral("PVidoria"));
    // The panel window and the dialogs show the same icon: a window without one of its own
    // takes its owner's.
    setWindowIcon(QPixmap::fromImage(iconResourceImage(kFrameIcon)));
    setFocusProxy(view_);
    connect(view_, &CVideoView::clientResized, this,
            [this] { panel_->player().request(PanelButton::Repaint); });
    connect(view_, &CVideoView::zoomClicked, panel_, &CControlPanel::zoomAbout);
    connect(view_, &CVideoView::blackboxDrawn, panel_, &CControlPanel::blackbox);
    connect(panel_, &CControlPanel::toolsChanged, view_,
            [this] { view_->setTools(panel_->zoomToolSelected(), panel_->processingMode()); });
    connect(panel_, &CControlPanel::exportRequested, this, &CMainFrame::exportPicture);
    connect(panel_, &CControlPanel::printRequested, this, &CMainFrame::printPicture);
    connect(panel_, &CControlPanel::videoExportRequested, this, &CMainFrame::exportVideo);
    connect(notices_, &PanelNotices::playbackStopped, panel_, &CControlPanel::playbackStopped);
    connect(notices_, &PanelNotices::exportDialogOpen, panel_, &CControlPanel::exportDialogOpen);
}

CMainFrame::~CMainFrame() {
    // The geometry without the window manager's decorations: setting the same geometry at the
    // next start puts the window back exactly.
    if (loaded_) {
        framePlacement(settings_).write(geometry());
    }
    // The engine draws into the view and posts to the panel: it stops while both exist.
    panel_->player().stopPlayer();
}

void CMainFrame::setCommandLine(std::string commandLine) {
    commandLine_ = std::move(commandLine);
}

bool CMainFrame::loadFrame() {
    const std::optional<QRect> saved = framePlacement(settings_).read();
    if (saved) {
        setGeometry(*saved);
    } else {
        resize(kDefaultViewSize);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);

    setWindowTitle(platform::qt::fromAnsi(lookupText("viewtitle")));
    panel_->setInitialTrackPath(withoutQuotes(commandLine_));
    if (!panel_->createPanel(*this, *view_, settings_)) {
        return false;
    }
    if (!saved) {
        // The default size is the picture's: a panel laid out inside the frame adds its own.
        layout->activate();
        resize(size() + kDefaultViewSize - view_->size());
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

void CMainFrame::exportPicture() {
    exportShownPicture(panel_, panel_->player(), exportState_, notices_);
}

void CMainFrame::printPicture() {
    printShownPicture(panel_, panel_->player(), panel_->lastPictureInfo(), notices_);
}

void CMainFrame::exportVideo() {
    if (videoRun_ != nullptr && videoRun_->running()) {
        return;
    }
    videoRun_ = startVideoExport(panel_, *panel_);
}
