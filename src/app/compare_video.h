// A range of the compare window's master clock as one video. A frame stands at every master
// time from the dialog's "from" to its "to" at which some tile shows another frame (the master
// clock's steps, so every picture of every track is in it once), and shows the grid as the
// sheet composes it, with every tile's data; it is timed by its master time, a picture time
// plus its track's offset, never by an invented one. The tracks are read by the export's own
// readers on a thread of its own, with a progress dialog that can cancel it; the record
// OUT.json beside the video names every frame's master time and, for each tile, its track,
// position, the picture's own time and whether it is damaged, and lists with their tracks the
// pictures shown as their first field alone and those that could not be read or were rejected.
#pragma once

#include "app/video_export_dialog.h"
#include "sync/sync_model.h"
#include "video/range_export.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct CompareVideoJob {
    std::vector<std::string> paths;
    tracksync::SyncModel model; // the tracks' times and offsets
    int64_t fromMs = 0;         // master times, inclusive
    int64_t toMs = 0;
    VideoExportChoice choice;
    std::string version;
    // Called on the exporting thread; cancelled is polled there and, once true, ends the
    // export, leaving nothing behind.
    std::function<void(video::ExportStage stage, int64_t done, int64_t total)> progress;
    std::function<bool()> cancelled;
};

// The master times of the frames and the position each track shows at each (none before its
// first picture).
struct CompareFrame {
    int64_t masterMs = 0;
    std::vector<std::optional<tracksync::PictureTime>> shown;
};
std::vector<CompareFrame> compareFrames(tracksync::SyncModel model, int64_t fromMs, int64_t toMs);

// Writes the video and its record; runs on any thread. The result's frames name each frame's
// master time; its unreadable pictures are the tiles' pictures without pixels of their own,
// unreadable or rejected (their cells stay black), and damaged counts the pictures shown as
// their first field alone.
video::RangeExportResult exportCompareVideo(const CompareVideoJob& job);

// The window's "Export range as video": the dialog over the master clock's range (from the
// master time shown), then the export with its progress. Returns the run (owned by owner, gone
// once it has reported) or null when cancelled.
QObject* startCompareVideoExport(QWidget* owner, const std::vector<std::string>& paths,
                                 const tracksync::SyncModel& model, std::string& lastPath);
