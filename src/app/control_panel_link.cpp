/*
 * Passes the panel's export and print requests to the viewer's shared functions, along with the
 * panel's own player; for pictures, hooks carry notices back to the panel.
 */
#include "app/control_panel_link.h"

#include "app/main_frame.h"
#include "app/panel_hooks.h"
#include "app/picture_export.h"
#include "app/picture_print.h"
#include "app/video_view.h"

ControlPanelLink::ControlPanelLink(CControlPanel::Placement placement, Language language)
    : panel_(std::make_unique<CControlPanel>(placement, language)) {
    // The callbacks capture this, so the link must not move while the panel can call them. panel_
    // is declared last, so it is destroyed before the export state they use.
    panel_->setPictureOutput({[this] { exportPicture(); }, [this] { printPicture(); }});
    panel_->setVideoExport([this] { exportVideo(); });
}

void ControlPanelLink::setInitialTrackPath(std::string path) {
    panel_->setInitialTrackPath(std::move(path));
}

bool ControlPanelLink::create(CMainFrame& frame) {
    return panel_->createPanel(frame, frame.videoView(), frame.settings());
}

void ControlPanelLink::exportPicture() {
    CControlPanel* panel = panel_.get();
    PanelHooks hooks;
    hooks.playbackStopped = [panel] { panel->playbackStopped(); };
    hooks.exportDialogOpen = [panel](bool open) { panel->exportDialogOpen(open); };
    exportShownPicture(panel, panel->player(), exportState_, hooks);
}

void ControlPanelLink::printPicture() {
    CControlPanel* panel = panel_.get();
    PanelHooks hooks;
    hooks.playbackStopped = [panel] { panel->playbackStopped(); };
    printShownPicture(panel, panel->player(), panel->lastPictureInfo(), hooks);
}

void ControlPanelLink::exportVideo() {
    // The QPointer becomes null when a run is deleted, so a deleted run and a finished one both
    // let a new export start.
    if (videoRun_ != nullptr && videoRun_->running()) {
        return;
    }
    videoRun_ = startVideoExport(panel_.get(), *panel_);
}
