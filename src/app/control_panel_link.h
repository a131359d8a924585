// The skinned control panel as the frame's PanelLink: it owns the panel window, hands it the
// frame, the video view and the settings store, and gives its export and print buttons the
// viewer's export and print.
#pragma once

#include "app/panel_link.h"
#include "app/video_export.h"
#include "export/export_choice.h"
#include "panel/qt/control_panel.h"

#include <QPointer>

#include <memory>

class ControlPanelLink final : public PanelLink {
public:
    explicit ControlPanelLink(
        CControlPanel::Placement placement = CControlPanel::defaultPlacement(),
        Language language = chosenLanguage());

    void setInitialTrackPath(std::string path) override;
    bool create(CMainFrame& frame) override;
    int processingMode() override { return panel_->processingMode(); }
    bool zoomToolSelected() override { return panel_->zoomToolSelected(); }
    void zoomAbout(int x, int y, bool zoomOut) override { panel_->zoomAbout(x, y, zoomOut); }
    void blackbox(const platform::Rect& rectangle) override { panel_->blackbox(rectangle); }
    void redock() override { panel_->redock(); }
    bool request(PanelButton button) override { return panel_->request(static_cast<int>(button)); }
    bool handleKey(const QKeyEvent& event) override { return panel_->handleKey(event); }
    bool canOpenTrack() override { return panel_->canOpenTrack(); }
    void openTrack(const std::string& path) override { panel_->openTrack(path); }

    CControlPanel& panel() { return *panel_; }

private:
    void exportPicture();
    void printPicture();
    void exportVideo();

    ExportState exportState_;           // the last export path, proposed by the next export
    QPointer<VideoExportRun> videoRun_; // one video export at a time
    std::unique_ptr<CControlPanel> panel_;
};
