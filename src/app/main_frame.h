// The video window: a plain top-level frame, no menu or bars, whose client area is the video
// view. It holds the control panel (a window of its own docked below, or laid out inside),
// opens where it was closed (or at 696 x 576), saves its four edges when it goes, asks the
// engine to repaint when its client area changes size and keeps the panel docked. The panel's
// keys and drop target work in it too; the panel's export and print buttons and its video
// export run the viewer's.
#pragma once

#include "app/video_export.h"
#include "export/export_choice.h"
#include "panel/qt/control_panel.h"
#include "platform/settings_store.h"

#include <QPointer>
#include <QWidget>

#include <string>

class CVideoView;
class PanelNotices;

class CMainFrame final : public QWidget {
    Q_OBJECT

public:
    explicit CMainFrame(platform::SettingsStore& settings,
                        CControlPanel::Placement placement = CControlPanel::defaultPlacement(),
                        Language language = chosenLanguage());
    // Saves the placement of a loaded frame and stops the engine before the windows go.
    ~CMainFrame() override;

    // The raw command line from start-up.
    void setCommandLine(std::string commandLine);
    // Places the window, creates the view and the panel and sets the title; false when the
    // panel cannot be created.
    bool loadFrame();

    CVideoView& videoView() { return *view_; }
    CControlPanel& panel() { return *panel_; }
    // Where the panel keeps its placement.
    platform::SettingsStore& settings() { return settings_; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void exportPicture();
    void printPicture();
    void exportVideo();

    platform::SettingsStore& settings_;
    std::string commandLine_;
    ExportState exportState_;           // the last export path, proposed by the next export
    QPointer<VideoExportRun> videoRun_; // one video export at a time
    CControlPanel* panel_ = nullptr;    // a child (a tool window or a widget inside)
    CVideoView* view_ = nullptr;        // a child widget
    PanelNotices* notices_ = nullptr;   // what export and print tell the panel
    bool loaded_ = false;               // only a frame that was loaded has a placement to save
};
