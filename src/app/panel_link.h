// What the main frame and the video view need from the control panel, which owns the playback
// engine. The interim EngineOnlyPanel serves until the skinned panel window implements it.
#pragma once

#include "engine/player_command.h"
#include "platform/window.h"

#include <string>

class CMainFrame;
class QKeyEvent;

class PanelLink {
public:
    virtual ~PanelLink() = default;

    // The track to open first (the command line without quotes); set before create.
    virtual void setInitialTrackPath(std::string path) = 0;
    // Creates the panel's window, starts the engine drawing into the frame's video view and
    // opens the first track. False when the panel cannot be created.
    virtual bool create(CMainFrame& frame) = 0;

    // 1 while image processing is on.
    virtual int processingMode() = 0;
    // The zoom tool is selected; otherwise the blackbox tool is.
    virtual bool zoomToolSelected() = 0;
    // A click at a pixel of the video window's client area (device pixels).
    virtual void zoomAbout(int x, int y, bool zoomOut) = 0;
    // A normalised rectangle of the client area (device pixels).
    virtual void blackbox(const platform::Rect& rectangle) = 0;
    // Keeps the panel docked below the frame after the frame moved or changed size.
    virtual void redock() = 0;
    // Passes a button to the engine (Repaint: repaint the video window).
    virtual bool request(PanelButton button) = 0;
    // A key pressed in the video window; true when the panel handled it.
    virtual bool handleKey(const QKeyEvent& event) = 0;
    // A track dropped onto the video window, opened as the open dialog would; only while
    // canOpenTrack (a drag is refused otherwise).
    virtual bool canOpenTrack() = 0;
    virtual void openTrack(const std::string& path) = 0;
};
