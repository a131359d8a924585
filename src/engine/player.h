// The playback engine: owns the open track, a worker thread that moves through it and shows
// pictures, the command queue through which the windows talk to it, the zoom state and the
// engine's copies of the image-processing settings. The recursive engine lock guards the
// engine, the track reader and image processing; the worker holds it for a step, but not while
// it waits out the minimum time per picture. The command queue and the continuing command have
// a small lock of their own, so queuing never waits for a step. Results reach the panel only as
// posted messages, each carrying a copy of what it reports.
#pragma once

#include "canvas/canvas.h"
#include "engine/player_command.h"
#include "evidence/processing_history.h"
#include "evidence/track_hash_job.h"
#include "evidence/track_index_job.h"
#include "imaging/undo_progress.h"
#include "platform/window.h"
#include "runtime/worker_thread.h"
#include "track/local_track_access.h"

#include <any>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A snapshot of the engine's state, taken under its lock.
struct PlayerStatus {
    PlayerCode continuing = PlayerCode::Nothing;
    int queued = 0;
    bool trackOpen = false;
    bool hasPicture = false;
    // What decoding found wrong with the picture at the position; Rejected: nothing is shown.
    PictureDamage damage = PictureDamage::None;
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
    const CLocalTrackAccessOrlo* reader = nullptr; // what the record of an export says
};

class CPlayer : public UndoProgress, private CWorkerThread {
public:
    static constexpr int kQueueSlots = 32;
    static constexpr int kQueueLimit = 31;
    static constexpr int kMaxZoomLevel = 12;
    static constexpr double kZoomFactorPerLevel = 1.25;
    static constexpr int kIdleWidth = 768;
    static constexpr int kIdleHeight = 576;
    static constexpr int kMaxDelay = 1000;

    CPlayer();
    ~CPlayer() override;

    // Initialises the reader, keeps both windows (which must outlive the engine), sets up the
    // idle screen and starts the worker at idle priority.
    bool startPlayer(platform::Window* videoWindow, platform::Window* panelWindow);
    // Opens a track in place of the current one; field view toggles still queued are carried
    // out first, the rest of the queue is dropped.
    bool openTrack(const std::string& path);
    // Queues the command of a panel button; false when the queue is full.
    bool request(PanelButton button);
    bool gotoPicture(int index);
    // Minimum milliseconds per picture, limited to 0 ... 1000; takes effect at the next step.
    void setDelay(int milliseconds);
    // Decoder scale step 0 (full size) to 3 (an eighth), taken by the next step; re-reads the
    // current picture.
    bool setScale(int step);
    bool searchTime(const SearchRequest& request);
    // Bit n admits the pictures of stored camera number n.
    bool setCameraMask(uint32_t mask);
    // Runs use under the engine lock with the picture that export and print take; false, not
    // calling it, when no picture is shown (also for a damaged picture that is not shown).
    bool exportSource(const std::function<void(const ExportPicture&)>& use);
    // The processing history of the shown picture (its steps while processing is on) and the
    // region of it that the zoom shows; none without a picture.
    std::optional<ProcessingHistory> processingHistory();
    // The SHA-256 of the open track, computed once per open on a thread of its own.
    TrackHashJob::Status trackHash() const { return trackHash_.status(); }
    // The index of the open track (the timeline window, the report), built once per open on a
    // thread of its own with a reader of its own. indexTrack starts it for the open track when
    // it has not run for this open yet (user-interface thread); reading it is safe anywhere.
    void indexTrack();
    const TrackIndexJob& trackIndex() const { return trackIndex_; }
    // Draws the shown picture, or the idle screen, into the video window, under the lock
    // (normally already held by the step that calls it).
    void present();

    // What the panel and its dialogs read, under the engine lock.
    uint32_t cameraMask();
    int pictureCount();
    std::optional<CalendarTime> firstPictureTime();
    std::optional<CalendarTime> lastPictureTime();
    bool fieldPairing();
    bool processing();
    PlayerStatus status();

    // Processing, zoom and blackbox. Slider positions run from 0 to 1000.
    bool setTone(ToneParameter parameter, int position);
    double toneValue(ToneParameter parameter) const;
    int tonePosition(ToneParameter parameter) const;
    bool setFilterKind(FilterKind kind);
    FilterKind filterKind() const { return filterKind_.load(std::memory_order_relaxed); }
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

private:
    struct Zoom {
        int level = 0;
        int offsetX = 0;
        int offsetY = 0;
    };

    void run() override;
    bool enqueue(const PlayerCommand& command, bool clear, bool merge);
    bool hasWork();
    // Waits, without the engine lock, until the deadline of the minimum time per picture; a
    // stop, a queued stop or a command that ends playing cuts the wait short.
    void waitForPace(int64_t deadlineMs, uint64_t clearsBefore);
    bool paceInterrupted(uint64_t clearsBefore);
    // One step under the engine lock; returns the count of clearing commands at its end.
    uint64_t runStep();
    bool takeCommand(PlayerCommand& command);
    void reportStep(PlayerCode code, TrackPosition start);
    uint64_t commitContinuing(uint64_t clearsAtStart);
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

    // Under the engine lock.
    bool newTrack_ = true;
    Zoom zoom_;
    PlayerCommand next_; // the continuing command as the running step leaves it

    // Under the queue lock: the continuing command, the queue and the count of commands queued
    // with "clear" (a step that sees it change leaves the engine idle, as if the clear came
    // after it).
    std::mutex queueMutex_;
    PlayerCommand continuing_;
    std::array<PlayerCommand, kQueueSlots> queue_{};
    int queued_ = 0;
    uint64_t clears_ = 0;

    // Written by the windows, read without the lock.
    std::atomic<double> tone_[3] = {0.0, 0.0, 0.0};
    std::atomic<double> filterStrength_{0.0};
    std::atomic<FilterKind> filterKind_{FilterStage::NoFilter};
    // Handed to the reader at the start of each step, so setting them never waits for a step.
    std::atomic<int> delay_{0};
    std::atomic<int> scale_{0};

    TrackHashJob trackHash_;
    TrackIndexJob trackIndex_;
    std::string indexPath_; // the open track, until its index is started
};
