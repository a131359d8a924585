/*
 * Asks for an output file, then makes the track's report on a worker thread while a local event
 * loop keeps the progress dialog alive. The worker takes three steps in order: the track's hash,
 * its index, and the written PDF or JSON. Both threads share one ReportJob: the worker puts
 * progress and any error text there, and the dialog's timer reads the progress and passes on a
 * cancel. writeTrackReport returns only after the worker has ended, so the player it was given
 * must live at least that long.
 */
#include "panel/qt/report_writer.h"

#include "base/sha256.h"
#include "engine/player.h"
#include "evidence/qt/report_pdf.h"
#include "evidence/record_identity.h"
#include "evidence/track_report.h"
#include "platform/code_page.h"
#include "platform/message_box.h"
#include "platform/qt/ansi_text.h"
#include "track/local_track_access.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

QString text(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

// Keeps the reader's failure text instead of showing a message box from the worker.
class KeptFailure final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view message) override {
        // A later message replaces an earlier one. The text is converted here because the job's
        // error is kept as UTF-8.
        text_ = platform::ansiToUtf8(message);
    }
    std::string text_;
};

// What the worker and the progress dialog share. Progress runs from 0 to 1000 over three
// parts: the hash, the index and the writing.
struct ReportJob {
    std::string trackPath;
    std::string outPath;
    Language language;
    CPlayer* player;
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::string error; // empty on success or when cancelled

    // Maps one part's own progress onto the whole scale and returns false once the user has
    // cancelled, which tells the working step to stop. With base 300 and span 400, 50 of 200 done
    // gives 300 + 50 * 400 / 200 = 400. A total of zero counts as a finished part and avoids a
    // division by zero.
    bool progressed(int base, int span, int64_t done, int64_t total) {
        permille = base + static_cast<int>(total > 0 ? done * span / total : span);
        return !cancel.load();
    }
    void fail(const std::string& why) {
        std::lock_guard<std::mutex> guard(mutex);
        error = why;
    }
};

// Prefers the hash the engine is already computing and polls it every 20 ms, showing the engine's
// progress as the job's first 300 steps. An empty result means the file could not be hashed or the
// user cancelled; runReport tells the two apart by the cancel flag.
std::optional<std::string> trackHashFor(ReportJob& job) {
    for (;;) {
        const TrackHashJob::Status status = job.player->trackHash();
        // Checked anew in each round and before Ready, since the user can open another track
        // meanwhile and its hash must not end up in this report.
        if (status.path != job.trackPath || status.state == TrackHashJob::State::Failed ||
            status.state == TrackHashJob::State::Idle) {
            // Another track is open now, or the engine could not hash it: hash it here.
            return sha256OfFile(job.trackPath, [&](uint64_t done, uint64_t total) {
                return job.progressed(0, 300, static_cast<int64_t>(done),
                                      static_cast<int64_t>(total));
            });
        }
        if (status.state == TrackHashJob::State::Ready) {
            return status.sha256;
        }
        if (!job.progressed(0, 300, static_cast<int64_t>(status.done),
                            static_cast<int64_t>(status.total))) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Runs on the worker thread. Each step that fails leaves its reason in the job and ends the
// report; after a cancel no error is recorded for the hash or the writing.
void runReport(ReportJob& job) {
    const std::optional<std::string> hash = trackHashFor(job);
    if (!hash) {
        if (!job.cancel) {
            job.fail("the track cannot be read to hash it");
        }
        return;
    }
    KeptFailure failure;
    CLocalTrackAccessOrlo reader(&failure);
    reader.setSalvage(true);
    if (!reader.open(job.trackPath)) {
        job.fail(failure.text_.empty() ? platform::ansiToUtf8(reader.messageText())
                                       : failure.text_);
        return;
    }
    ReportRequest request;
    request.range.to = 0x7FFFFFFF;
    // The whole track's index the timeline had built for this open serves as it is.
    const std::shared_ptr<const IndexSnapshot> cached = job.player->trackIndex().snapshot();
    // The engine's index is used only if it is complete and belongs to this very path. The shared
    // pointer keeps the snapshot alive while the references below point into it.
    const bool reuse = cached != nullptr && cached->complete && cached->path == job.trackPath;
    TrackIndex built;
    // Indexing fills the steps from 300 to 700, the PDF those from 700 to 1000. With a reused
    // index this part is skipped and the progress jumps ahead.
    if (!reuse && !built.build(reader, request.range, [&](int64_t done, int64_t total) {
            return job.progressed(300, 400, done, total);
        })) {
        return;
    }
    const TrackIndex& index = reuse ? cached->index : built;
    const std::vector<Anomaly> anomalies = reuse ? cached->anomalies : findAnomalies(index);
    const ReportSummary summary = summarize(index, anomalies);
    const RecordJson identity =
        recordIdentity({"vidoria", VIDORIA_VERSION, std::nullopt, std::nullopt},
                       {job.trackPath, reader.fileSize(), *hash}, currentUnixMs());
    const RecordJson report = trackReport(identity, reader, request, index, anomalies, summary);
    std::string reason;
    // The file name's ending decides the format, whichever filter was picked in the dialog.
    const bool pdf =
        QString::fromStdString(job.outPath).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const bool written =
        pdf ? writeReportPdf(job.outPath, {report, index, anomalies, summary}, reason, job.language,
                             [&](int64_t done, int64_t total) {
                                 return job.progressed(700, 300, done, total);
                             })
            : writeTextFile(job.outPath, jsonText(report), reason);
    if (!written && !job.cancel) {
        job.fail(reason);
    }
}

} // namespace

void writeTrackReport(QWidget* owner, CPlayer& player, Language language) {
    // The path is taken once, here, and the whole report keeps to it even if another track is
    // opened later. No path means no report and no dialog.
    const std::string trackPath = player.trackHash().path;
    if (trackPath.empty()) {
        return;
    }
    QString out = QFileDialog::getSaveFileName(
        owner, text("menu-report", language).remove(QStringLiteral("...")),
        QString::fromStdString(trackPath) + QStringLiteral(".pdf"),
        QStringLiteral("PDF (*.pdf);;JSON (*.json)"));
    if (out.isEmpty()) {
        return;
    }
    // A name with neither ending becomes a PDF: "tour" turns into "tour.pdf" and "tour.txt" into
    // "tour.txt.pdf".
    if (!out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
        !out.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        out += QStringLiteral(".pdf");
    }
    auto job = std::make_shared<ReportJob>();
    job->trackPath = trackPath;
    job->outPath = out.toStdString();
    job->language = language;
    job->player = &player;
    // The flag is set last, after all the work, because the timer below ends the waiting loop on
    // it.
    std::thread worker([job] {
        runReport(*job);
        job->finished = true;
    });

    QProgressDialog progress(text("rep-progress", language), text("rep-cancel", language), 0, 1000,
                             owner);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Held below the maximum of 1000, at which a progress dialog resets and hides itself by
        // default, though the worker may still be busy.
        progress.setValue(std::min(job->permille.load(), 999));
        if (progress.wasCanceled()) {
            job->cancel = true;
        }
        if (job->finished) {
            loop.quit();
        }
    });
    poll.start(50);
    // A cancel does not leave this loop; it only asks the worker to stop, and the loop goes on
    // until the worker reports its end. The join that follows is therefore short.
    loop.exec();
    worker.join();
    progress.reset();
    std::lock_guard<std::mutex> guard(job->mutex);
    // A cancelled report ends without a message, even if an error was recorded as well.
    if (!job->cancel && !job->error.empty()) {
        platform::showMessageBox(lookupTextIn("this", language),
                                 lookupTextIn("rep-error", language), platform::MessageIcon::Error);
    }
}
