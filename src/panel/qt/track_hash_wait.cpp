/*
 * Gives the player's track hash, either by waiting for it or as a line of text. Both functions
 * read the job's state through trackHash; the waiting one runs a local event loop whose timer
 * reads that state again until the job ends or the user cancels.
 */
#include "panel/qt/track_hash_wait.h"

#include "engine/player.h"
#include "platform/qt/ansi_text.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {

int percentOf(const TrackHashJob::Status& status) {
    // Rounded down, so 1 of 3 gives 33; a total of 0 gives 0 instead of a division by zero.
    return status.total > 0 ? static_cast<int>(status.done * 100 / status.total) : 0;
}

} // namespace

std::optional<std::string> waitForTrackHash(QWidget* owner, CPlayer& player, Language language) {
    TrackHashJob::Status status = player.trackHash();
    if (status.state == TrackHashJob::State::Running) {
        QProgressDialog progress(platform::qt::fromAnsi(lookupTextIn("exp-hashing", language)),
                                 platform::qt::fromAnsi(lookupTextIn("rep-cancel", language)), 0,
                                 100, owner);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(300);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            // The captured status is overwritten at each tick, so the state tested after the loop
            // is the last one polled.
            status = player.trackHash();
            progress.setValue(percentOf(status));
            if (status.state != TrackHashJob::State::Running || progress.wasCanceled()) {
                loop.quit();
            }
        });
        poll.start(50);
        loop.exec();
        // Cancelling ends only the wait: nothing here tells the player to stop hashing.
        if (progress.wasCanceled()) {
            return std::nullopt;
        }
    }
    if (status.state != TrackHashJob::State::Ready) {
        return std::nullopt;
    }
    return status.sha256;
}

std::string trackHashLine(CPlayer& player, Language language) {
    const TrackHashJob::Status status = player.trackHash();
    switch (status.state) {
    case TrackHashJob::State::Ready:
        return "SHA-256: " + status.sha256;
    case TrackHashJob::State::Running:
        return platform::qt::fromAnsi(lookupTextIn("hist-hashing", language))
            .arg(percentOf(status))
            .toStdString();
    case TrackHashJob::State::Failed:
    // A job that was not started gets the same text as a failed one.
    case TrackHashJob::State::Idle:
        break;
    }
    return platform::qt::fromAnsi(lookupTextIn("hist-hashfail", language)).toStdString();
}
