// The control panel's part that the viewer needs before the skinned panel window exists: it
// owns the engine, starts it on the frame's video view, opens the first track and lets Space
// play and stop. Its messages window receives what the engine posts to the panel.
#pragma once

#include "app/panel_link.h"
#include "base/picture_info.h"
#include "engine/player.h"
#include "platform/qt/message_window.h"

#include <optional>

class EngineOnlyPanel final : public PanelLink {
public:
    EngineOnlyPanel();
    // Stops the engine's worker before the windows it draws into go.
    ~EngineOnlyPanel() override;

    void setInitialTrackPath(std::string path) override;
    bool create(CMainFrame& frame) override;

    int processingMode() override;
    // Only the zoom tool exists until the panel's tool switch does.
    bool zoomToolSelected() override { return true; }
    void zoomAbout(int x, int y, bool zoomOut) override;
    void blackbox(const platform::Rect& rectangle) override;
    // The panel is not a window of its own yet.
    void redock() override {}
    bool request(PanelButton button) override;
    bool handleKey(const QKeyEvent& event) override;
    bool canOpenTrack() override { return started_; }
    void openTrack(const std::string& path) override;

    CPlayer& player() { return player_; }
    const std::string& initialTrackPath() const { return initialTrackPath_; }
    // The description of the picture last shown, once the engine has shown one.
    const std::optional<PictureInfo>& lastPictureInfo() const { return lastPictureInfo_; }

private:
    void received(const platform::PostedMessage& message);

    std::string initialTrackPath_;
    std::optional<PictureInfo> lastPictureInfo_;
    platform::qt::MessageWindow messages_;
    bool started_ = false;
    CPlayer player_; // declared last: destroyed first, while the windows still exist
};
