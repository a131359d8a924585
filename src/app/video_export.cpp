/*
 * Exports a range of the open track as a video beside the running viewer. startVideoExport checks
 * the track, shows the dialog and creates a VideoExportRun, whose thread finds the positions,
 * plans the walk and encodes. Progress and the final result travel to the user-interface thread as
 * posted calls that customEvent runs; a cancel travels the other way through the atomic
 * cancelled_, which the export polls. finish joins the thread, shows the outcome and schedules the
 * run's deletion, while the destructor cancels and joins if the owner goes first.
 */
#include "app/video_export.h"

#include "cli/walk_plan.h"
#include "panel/qt/control_panel.h"
#include "panel/qt/skin_slider.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/qt/ansi_text.h"
#include "platform/qt/thread_handoff.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <cstdio>

namespace {

// Shifts the epoch before scaling, so Unix second 0 becomes kSecondsFrom1601To1970 * 1000.
int64_t msSince1601(int64_t unixSeconds) {
    return (unixSeconds + platform::kSecondsFrom1601To1970) * 1000;
}

QString text(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

// Without a default label, a compiler that checks enum switches can point out a newly added stage;
// until then it would show the encoding text.
const char* stageKey(video::ExportStage stage) {
    switch (stage) {
    case video::ExportStage::Hashing:
        return "video-hashing";
    case video::ExportStage::Reading:
        return "video-reading";
    case video::ExportStage::Encoding:
        break;
    }
    return "video-encoding";
}

// The moment of the picture the panel shows ("15.07.2005", "12:00:00"); none without one.
std::optional<int64_t> shownMoment(const PictureInfo& info) {
    CalendarTime t;
    char tail = 0;
    // The trailing %c catches leftover characters: "15.07.2005" converts 3 fields, "15.07.2005x"
    // converts 4 and is refused, and an empty text converts none.
    if (std::sscanf(info.date, "%d.%d.%d%c", &t.day, &t.month, &t.year, &tail) != 3 ||
        std::sscanf(info.time, "%d:%d:%d%c", &t.hour, &t.minute, &t.second, &tail) != 3) {
        return std::nullopt;
    }
    return momentOfLocalTime(t);
}

} // namespace

VideoExportRun::VideoExportRun(QWidget* owner, const VideoExportSource& source,
                               const VideoExportChoice& choice, Language language)
    : QObject(owner), language_(language) {
    // The dialog must exist before the thread starts, because reports may be posted at once and
    // progress_ is not locked.
    makeProgress(owner);
    video::RangeExport job;
    job.view = source.view;
    job.output = choice.path;
    job.format = choice.format;
    job.burnIn = choice.burnIn;
    job.program = "vidoria";
    job.version = VIDORIA_VERSION;
    job.cameraWord = lookupTextIn("camera", language);
    // Half the cores, so that the viewer keeps playing smoothly meanwhile.
    job.decodeThreads = std::max(1u, std::thread::hardware_concurrency() / 2);
    // The lambda is mutable so that job can be moved on into work. Nothing in this constructor may
    // touch job after this.
    thread_ = std::thread(
        [this, job = std::move(job), choice]() mutable { work(std::move(job), choice); });
}

// The given work runs on the thread with this run as its argument and must poll cancelled()
// itself, since the destructor waits for it to return. Its result takes the same way through
// finish.
VideoExportRun::VideoExportRun(QWidget* owner, Language language, std::string output, Work work)
    : QObject(owner), language_(language) {
    makeProgress(owner);
    thread_ = std::thread([this, output = std::move(output), work = std::move(work)] {
        const video::RangeExportResult result = work(*this);
        platform::qt::postCall(this, [this, result, output] { finish(result, output); });
    });
}

void VideoExportRun::makeProgress(QWidget* owner) {
    progress_ = new QProgressDialog(text(stageKey(video::ExportStage::Hashing), language_),
                                    text("Abbruch", language_), 0, 100, owner);
    progress_->setWindowTitle(text("video-title", language_));
    progress_->setWindowModality(Qt::NonModal);
    // Wide enough for the caption and the longest stage.
    progress_->setMinimumWidth(progress_->fontMetrics().averageCharWidth() * 50);
    // A duration of 0 drops Qt's usual delay before a progress dialog appears.
    progress_->setMinimumDuration(0);
    // Each stage counts to 100 anew. With Qt's automatic reset and close, the dialog would vanish
    // when the first stage reached 100.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, [this] { cancel(); });
}

// The thread uses this object, so it must have ended before the members go. The wait lasts until
// the work notices the flag. progress_ is a QPointer and reads null if the owner has already
// deleted the dialog.
VideoExportRun::~VideoExportRun() {
    cancel();
    if (thread_.joinable()) {
        thread_.join();
    }
    delete progress_.data();
}

// Runs on the worker thread. A track that cannot be opened or a range without positions sets an
// error and skips the export, yet every path reaches the postCall at the end, without which the
// run would never finish or delete itself.
void VideoExportRun::work(video::RangeExport job, VideoExportChoice choice) {
    video::RangeExportResult result;
    video::TrackPictureReader positions;
    std::string reason;
    std::optional<video::PositionSpan> span;
    if (!positions.open(job.view, reason)) {
        result.error = job.view.path + ": " + reason;
    } else if (!(span = video::positionsBetween(positions.reader(), msSince1601(choice.from),
                                                msSince1601(choice.to) + 999))) {
        result.error =
            job.view.path + ": " + platform::ansiToUtf8(lookupTextIn("cantreadpic", language_));
    } else {
        const cli::WalkPlan plan = cli::planWalk(positions.reader(), span->first, span->last);
        for (const cli::PositionRange& range : plan.ranges) {
            job.spans.push_back({range.first, range.last});
        }
        job.beyondFile = plan.beyondFile;
        // Both callbacks capture this; that holds because the destructor joins the thread before
        // the object goes.
        job.progress = [this](video::ExportStage stage, int64_t done, int64_t total) {
            report(stage, done, total);
        };
        job.cancelled = [this] { return cancelled_.load(); };
        result = video::exportRange(job);
    }
    platform::qt::postCall(this, [this, result, output = job.output] { finish(result, output); });
}

void VideoExportRun::report(video::ExportStage stage, int64_t done, int64_t total) {
    // Only a new stage or a new percent crosses to the user-interface thread.
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    // When the stage is new, the && stops before the second exchange, so the percent has to be
    // stored separately below. Going from stage one at 40 to stage two at 0 posts a call and
    // leaves 0 stored; another 0 in stage two then returns here.
    if (shownStage_.exchange(static_cast<int>(stage)) == static_cast<int>(stage) &&
        shownPercent_.exchange(percent) == percent) {
        return;
    }
    shownPercent_ = percent;
    // The dialog may have gone or the user may have cancelled while the call was queued, so both
    // are tested when it runs.
    platform::qt::postCall(this, [this, stage, percent] {
        if (progress_ != nullptr && !cancelled_) {
            progress_->setLabelText(text(stageKey(stage), language_));
            progress_->setValue(percent);
        }
    });
}

// Events that are not handed-over calls go on to QObject.
void VideoExportRun::customEvent(QEvent* event) {
    if (!platform::qt::runHandedOverCall(event)) {
        QObject::customEvent(event);
    }
}

void VideoExportRun::finish(const video::RangeExportResult& result, const std::string& output) {
    // Posting this call is the worker's last step, so the join is short.
    if (thread_.joinable()) {
        thread_.join();
    }
    finished_ = true;
    // The owner is read from the dialog before the dialog is deleted; it is null if the dialog has
    // already gone, and the boxes then have no parent.
    QWidget* owner = progress_ != nullptr ? progress_->parentWidget() : nullptr;
    delete progress_.data();
    const QString caption = text("this", language_);
    using Status = video::RangeExportResult::Status;
    switch (result.status) {
    case Status::Written: {
        QString message = text("video-done", language_)
                              .replace(QStringLiteral("%d"), QString::number(result.frames.size()));
        message += QStringLiteral("\n") + QFile::decodeName(output.c_str());
        if (!result.unreadable.empty()) {
            message +=
                QStringLiteral("\n\n") +
                text("video-unreadable", language_)
                    .replace(QStringLiteral("%d"), QString::number(result.unreadable.size()));
        }
        if (result.damaged > 0) {
            message += QStringLiteral("\n\n") +
                       text("video-damaged", language_)
                           .replace(QStringLiteral("%d"), QString::number(result.damaged));
        }
        QMessageBox::information(owner, caption, message);
        break;
    }
    case Status::NoPicture:
        QMessageBox::warning(owner, caption, text("video-none", language_));
        break;
    // The user asked for this, so no message appears.
    case Status::Cancelled:
        break;
    case Status::Failed:
        QMessageBox::warning(owner, caption,
                             text("video-error", language_) + QStringLiteral("\n") +
                                 QString::fromStdString(result.error));
        break;
    }
    // Deletion is deferred because this runs inside the object's own event handler.
    deleteLater();
}

VideoExportRun* startVideoExport(QWidget* owner, CControlPanel& panel) {
    CPlayer& player = panel.player();
    const std::string path = panel.initialPath();
    // Missing times become default values, and between decides whether they form a range.
    const std::optional<SearchRange> range =
        SearchRange::between(player.firstPictureTime().value_or(CalendarTime{}),
                             player.lastPictureTime().value_or(CalendarTime{}));
    if (path.empty() || player.pictureCount() <= 0 || !range) {
        return nullptr;
    }
    // Starts at the picture on screen, or at the track's beginning when its date or time does not
    // parse.
    const int64_t from = shownMoment(panel.lastPictureInfo()).value_or(range->minimum());
    const QFileInfo track(QFile::decodeName(path.c_str()));
    // completeBaseName drops the last suffix alone: "/data/a.b.trk" proposes "/data/a.b.mkv".
    const std::string proposed =
        QFile::encodeName(track.path() + QLatin1Char('/') + track.completeBaseName() +
                          QStringLiteral(".mkv"))
            .toStdString();
    // Read once, so the cameras listed in the dialog are those exported, even if the filter
    // changes meanwhile.
    const uint32_t mask = player.cameraMask();
    VideoExportDialog dialog(*range, from, mask, proposed, owner, panel.language());
    if (dialog.exec() != QDialog::Accepted) {
        return nullptr;
    }
    VideoExportSource source;
    const CSkinSlider* scale = panel.slider(ControlId::ScaleSlider);
    // A panel without the scale slider exports at step 0.
    source.view = {path, scale != nullptr ? std::clamp(scale->getPos(), 0, 3) : 0,
                   player.fieldPairing(), mask};
    return new VideoExportRun(owner, source, dialog.choice(), panel.language());
}
