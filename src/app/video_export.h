// The viewer's export of a range as a video: the dialog, then the export on a worker thread of
// its own with a progress dialog that can cancel it, so the windows stay responsive. The track
// is read by the export's own readers, never through the engine.
#pragma once

#include "app/video_export_dialog.h"
#include "video/range_export.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CControlPanel;
class QProgressDialog;

// What the viewer asks of the export, taken from the panel when the dialog opens.
struct VideoExportSource {
    video::TrackView view; // path, scale step, field pairing and camera filter of the viewer
};

// One running export; it deletes itself once it has reported.
class VideoExportRun final : public QObject {
public:
    // Starts the export of the dialog's choice; the owner parents the progress dialog.
    VideoExportRun(QWidget* owner, const VideoExportSource& source, const VideoExportChoice& choice,
                   Language language);
    // Other work (the compare window's export) on the run's thread: it reports through the
    // run and polls its cancel flag; its result and the output are reported as a track's.
    using Work = std::function<video::RangeExportResult(VideoExportRun& run)>;
    VideoExportRun(QWidget* owner, Language language, std::string output, Work work);
    // Cancels a running export and waits for it.
    ~VideoExportRun() override;

    bool running() const { return !finished_; }
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    // From the run's thread: the stage and how far it got.
    void report(video::ExportStage stage, int64_t done, int64_t total);

protected:
    // Progress and the result, posted from the run's thread.
    void customEvent(QEvent* event) override;

private:
    void makeProgress(QWidget* owner);
    void work(video::RangeExport job, VideoExportChoice choice);
    void finish(const video::RangeExportResult& result, const std::string& output);

    Language language_;
    QPointer<QProgressDialog> progress_;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> shownPercent_{-1};
    std::atomic<int> shownStage_{-1};
    bool finished_ = false;
    std::thread thread_;
};

// The panel's "Export range as video": nothing without an open track with pictures; otherwise
// the dialog and, on OK, a run. Returns the run (owned by owner) or null.
VideoExportRun* startVideoExport(QWidget* owner, CControlPanel& panel);
