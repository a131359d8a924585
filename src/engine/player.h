// The playback engine: owns the open track, a worker thread that moves through it and shows
// pictures, the command queue through which the windows talk to it, the zoom state and the
// engine's copies of the image-processing settings. One recursive lock guards the engine, the
// track reader and image processing; the worker holds it for a whole step. Results reach the
// panel only as posted messages.
#pragma once

#include "canvas/canvas.h"
#include "engine/player_command.h"
#include "imaging/undo_progress.h"
#include "platform/window.h"
#include "runtime/worker_thread.h"
#include "track/local_track_access.h"

#include <any>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

// A snapshot of the engine's state, taken under its lock.
struct PlayerStatus {
    PlayerCode continuing = PlayerCode::Nothing;
    int queued = 0;
    bool trackOpen = false;
    bool hasPicture = false;
    TrackPosition index = 0;
    int zoomLevel = 0;
    int zoomOffsetX = 0;
    int zoomOffsetY = 0;
    bool processing = false;
};

// What export and print receive: the picture as processing shows it, its bitmap header and the
// part of it that the zoom shows. Valid only during the callback, which runs under the lock.
struct ExportPicture {
    platform::BitmapInfoHeader header;
    platform::Rect source; // rows count from the bottom
    const uint8_t* pixels = nullptr;
    size_t byteCount = 0;
};

class CPlayer : public UndoProgress, public CWorkerThread {
public:
    static constexpr int kQueueSlots = 32;
    static constexpr int kQueueLimit = 31;
    static constexpr int kMaxZoomLevel = 12;
    static constexpr double kZoomFactorPerLevel = 1.25;
    static constexpr int kIdleWidth = 768;
    static constexpr int kIdleHeight = 576;

    CPlayer();
    ~CPlayer() override;

    // Initialises the reader, keeps both windows (which must outlive the engine), sets up the
    // idle screen and starts the worker at idle priority.
    bool startPlayer(platform::Window* videoWindow, platform::Window* panelWindow);
    bool openTrack(const std::string& path);
    // Queues the command of a panel button (see panel_button); false when the queue is full.
    bool request(int buttonId);
    bool gotoPicture(int index);
    // Minimum milliseconds per picture while playing, limited to 0 ... 1000 so that no step
    // sleeps long; takes effect at the next step without waiting for the current one.
    void setDelay(int milliseconds);
    // Decoder scale step 0 (full size) to 3 (an eighth); re-reads the current picture.
    bool setScale(int step);
    bool searchTime(const SearchRequest& request);
    // Bit n admits the pictures of stored camera number n.
    bool setCameraMask(uint32_t mask);
    uint32_t cameraMask();
    // Runs use under the engine lock with the picture that export and print take; false, not
    // calling it, when no picture is shown.
    bool exportSource(const std::function<void(const ExportPicture&)>& use);
    // Draws the shown picture, or the idle screen, into the video window, under the lock
    // (normally already held by the step that calls it).
    void present();

    // Processing, zoom and blackbox. Slider positions run from 0 to 1000.
    bool setTone(int parameter, int position);
    double toneValue(int parameter) const;
    int tonePosition(int parameter) const;
    bool setFilterKind(int kind);
    int filterKind() const { return filterKind_.load(std::memory_order_relaxed); }
    bool setFilterStrength(int position);
    int filterStrengthPosition() const;
    int filterStrengthPercent() const;
    // A click at (pixelX, pixelY) of the video window's client area, turned into a position
    // relative to it. Both are false, queuing nothing, when the client area is less than two
    // pixels wide or high.
    bool zoomAt(bool zoomIn, int pixelX, int pixelY);
    // A rectangle of the video window's client area, in pixels.
    bool blackbox(const platform::Rect& rectangle);
    // Enters or leaves processing mode, synchronously; false when it cannot be entered.
    bool setProcessing(bool on);
    // Committed steps, plus one for pending tone or filter changes (which undo drops first).
    int undoSteps();
    void resetAdjustments();
    // Undo progress from image processing: posted to the panel as an UndoNotice.
    void progress(int current, int total) override;

    PlayerStatus status();

protected:
    void run() override;

private:
    struct Zoom {
        int level = 0;
        int offsetX = 0;
        int offsetY = 0;
    };

    bool enqueue(const PlayerCommand& command, bool clear, bool merge);
    void runStep();
    void act(PlayerCommand& command);
    // After a move: idle, or whenFiltered when the move ended on excluded pictures.
    void settle(bool shown, PlayerCode whenFiltered);
    void searchStep(PlayerCommand& command);
    void actOnProcessing(const PlayerCommand& command);
    void zoomStep(const ZoomPayload& zoom);
    void blackboxStep(const float (&box)[4]);
    void resizeToPicture();
    TrackPosition currentIndex() const;
    void post(uint32_t message, uintptr_t wParam, intptr_t lParam, std::any payload = {});
    double zoomFactor() const;
    platform::Rect visibleRegion(const platform::Rect& whole) const;
    void drawIdleScreen(platform::DrawingContext& context, const platform::Rect& client);
    // The relative position of a client pixel, x from the left and y from the bottom; false
    // for a client area too small to tell positions apart.
    bool relativePoint(int pixelX, int pixelY, double& x, double& y);

    platform::Window* videoWindow_ = nullptr;
    platform::Window* panelWindow_ = nullptr;
    CLocalTrackAccessOrlo reader_;

    std::unique_ptr<uint8_t[]> idleBuffer_;
    CCanvas canvas_;
    CPixelFont* font_ = nullptr;
    CMaskBitmap* logo_ = nullptr;
    bool started_ = false;

    bool newTrack_ = true;
    Zoom zoom_;
    PlayerCommand continuing_;
    std::array<PlayerCommand, kQueueSlots> queue_{};
    int queued_ = 0;

    // Written under the lock, read without it by the panel.
    std::atomic<double> tone_[3] = {0.0, 0.0, 0.0};
    std::atomic<double> filterStrength_{0.0};
    std::atomic<int> filterKind_{5};
    // Handed to the reader at the start of each step, so setting it never waits for a step.
    std::atomic<int> delay_{0};
};
