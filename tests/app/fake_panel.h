// A panel that records what the frame and the view ask of it.
#pragma once

#include "app/panel_link.h"

#include <string>
#include <vector>

struct ZoomClick {
    int x = 0;
    int y = 0;
    bool zoomOut = false;
};

// Calls with data append to the public vectors in the order they arrive, and questions are
// answered from public fields, so a test sets the fields beforehand and reads the vectors
// afterwards. Nothing is carried out.
class FakePanel final : public PanelLink {
public:
    void setInitialTrackPath(std::string path) override { initialTrackPath = std::move(path); }
    // Setting creatable to false makes creation of the panel fail.
    bool create(CMainFrame&) override { return creatable; }
    int processingMode() override { return processing; }
    bool zoomToolSelected() override { return zoomTool; }
    void zoomAbout(int x, int y, bool zoomOut) override { zooms.push_back({x, y, zoomOut}); }
    void blackbox(const platform::Rect& rectangle) override { boxes.push_back(rectangle); }
    void redock() override { ++redocks; }
    // Each request is recorded and reported as accepted.
    bool request(PanelButton button) override {
        requests.push_back(button);
        return true;
    }
    // Keys are always declined, so the caller sees them as unhandled.
    bool handleKey(const QKeyEvent&) override { return false; }
    bool canOpenTrack() override { return true; }
    void openTrack(const std::string& path) override { openedTracks.push_back(path); }

    bool creatable = true;
    int processing = 0;
    bool zoomTool = true;
    std::string initialTrackPath;
    std::vector<ZoomClick> zooms;
    std::vector<platform::Rect> boxes;
    std::vector<PanelButton> requests;
    std::vector<std::string> openedTracks;
    int redocks = 0;
};
