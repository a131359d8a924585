/*
 * Drives the engine directly, without a panel window: requests go to player_, and what it posts
 * comes back through messages_ to received. The first track's path must be set before create,
 * which starts the engine and then opens it.
 */
#include "app/engine_only_panel.h"

#include "app/main_frame.h"
#include "app/video_view.h"
#include "base/log.h"

#include <QKeyEvent>

#include <any>
#include <utility>

EngineOnlyPanel::EngineOnlyPanel() {
    // Set before create starts the engine, so that no posted message arrives without a handler.
    messages_.setHandler([this](const platform::PostedMessage& message) { received(message); });
}

EngineOnlyPanel::~EngineOnlyPanel() = default;

void EngineOnlyPanel::setInitialTrackPath(std::string path) {
    initialTrackPath_ = std::move(path);
}

bool EngineOnlyPanel::create(CMainFrame& frame) {
    logMessage("createPanel.\n");
    // On failure started_ stays false: request, handleKey and canOpenTrack then answer false, and
    // processingMode gives 0.
    started_ = player_.startPlayer(&frame.videoView(), &messages_);
    if (!started_) {
        // The viewer stays open without a working engine, as it would without a track.
        logMessage("createPanel: the engine did not start.\n");
        return true;
    }
    // A track that cannot be opened has been reported by the reader; the viewer then runs
    // without one and shows the idle screen.
    if (!initialTrackPath_.empty() && !player_.openTrack(initialTrackPath_)) {
        // Cleared so that initialTrackPath() doesn't name a track that failed to open.
        initialTrackPath_.clear();
    }
    player_.request(PanelButton::First);
    logMessage("createPanel OK.\n");
    return true;
}

int EngineOnlyPanel::processingMode() {
    return started_ && player_.status().processing ? 1 : 0;
}

void EngineOnlyPanel::zoomAbout(int x, int y, bool zoomOut) {
    if (processingMode() == 1) {
        // zoomAt takes true for zooming in, the reverse of zoomOut.
        player_.zoomAt(!zoomOut, x, y);
    }
}

void EngineOnlyPanel::blackbox(const platform::Rect& rectangle) {
    player_.blackbox(rectangle);
}

bool EngineOnlyPanel::request(PanelButton button) {
    return started_ && player_.request(button);
}

bool EngineOnlyPanel::handleKey(const QKeyEvent& event) {
    if (event.key() != Qt::Key_Space || !started_) {
        return false;
    }
    const PlayerCode continuing = player_.status().continuing;
    // Playing in either direction counts, so Space stops backward play too; any other state makes
    // it send Play.
    const bool playing =
        continuing == PlayerCode::PlayForward || continuing == PlayerCode::PlayBackward;
    player_.request(playing ? PanelButton::Stop : PanelButton::Play);
    return true;
}

void EngineOnlyPanel::openTrack(const std::string& path) {
    player_.request(PanelButton::Stop);
    // A failed open leaves the path empty rather than keeping the previous track's.
    initialTrackPath_ = player_.openTrack(path) ? path : std::string();
    player_.request(PanelButton::First);
}

void EngineOnlyPanel::received(const platform::PostedMessage& message) {
    if (message.message == UM_PICTUREINFO && message.wParam == 0) {
        // The pointer form of any_cast gives null for another payload type, so the last
        // description stays.
        if (const auto* info = std::any_cast<PictureInfo>(&message.payload)) {
            lastPictureInfo_ = *info;
        }
    }
}
