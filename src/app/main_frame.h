// The video window: a plain top-level frame, no menu or bars, whose client area is the video
// view. It opens where it was closed (or at 696 x 576), saves its four edges when it goes,
// asks the engine to repaint when its client area changes size and keeps the panel docked.
#pragma once

#include "app/panel_link.h"
#include "platform/settings_store.h"

#include <QWidget>

#include <memory>
#include <string>

class CVideoView;

class CMainFrame final : public QWidget {
public:
    CMainFrame(platform::SettingsStore& settings, std::unique_ptr<PanelLink> panel);
    // Saves the placement of a loaded frame, then destroys the panel (which stops the engine)
    // before the view.
    ~CMainFrame() override;

    // The raw command line from start-up.
    void setCommandLine(std::string commandLine);
    // Places the window, creates the view and the panel and sets the title; false when the
    // view or the panel cannot be created.
    bool loadFrame();

    CVideoView& videoView() { return *view_; }
    PanelLink& panel() { return *panel_; }
    // Where the panel keeps its placement.
    platform::SettingsStore& settings() { return settings_; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A track file dropped onto the window is opened as the open dialog would.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    platform::SettingsStore& settings_;
    std::string commandLine_;
    std::unique_ptr<PanelLink> panel_;
    CVideoView* view_ = nullptr; // a child widget, deleted by the destructor after the panel
    bool loaded_ = false;        // only a frame that was loaded has a placement to save
};
