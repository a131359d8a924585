/*
 * Runs a comparison from the first file to the end of the event loop. Each track is opened and
 * read in turn by a reader that lives for one pass of the loop, and only its list of picture times
 * is kept. The compare window is built after all tracks have been read, so a failure or a cancel
 * on the way leaves before any window exists.
 */
#include "app/compare_start.h"

#include "app/compare_window.h"
#include "app/viewer_app.h"
#include "base/log.h"
#include "platform/qt/ansi_text.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/queued_message_boxes.h"
#include "sync/picture_time_reader.h"
#include "text/text.h"
#include "track/local_track_access.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTranslator>

namespace {

QString uiText(const char* key) {
    return platform::qt::fromAnsi(lookupText(key));
}

} // namespace

int runCompare(const std::vector<std::string>& paths) {
    // Declared first and so destroyed last, after the window and the dialogs that show its texts.
    QTranslator toolkitTranslation;
    installToolkitTranslation(toolkitTranslation);
    platform::qt::QueuedMessageBoxes messageBoxes;
    std::vector<tracksync::PictureTimes> times;
    QProgressDialog progress(uiText("cmp-reading"), uiText("Abbruch"), 0, 100);
    progress.setWindowTitle(uiText("cmp-title"));
    // Qt shows the dialog only when the work is expected to take longer than these 500 ms, so
    // short tracks do not make it flash up.
    progress.setMinimumDuration(500);
    for (const std::string& path : paths) {
        KeptFailure failure;
        CLocalTrackAccessOrlo reader(&failure);
        if (!reader.open(path)) {
            QMessageBox::critical(nullptr, uiText("this"),
                                  QString::fromStdString(path) + QStringLiteral(":\n") +
                                      platform::qt::fromAnsi(failure.text));
            return 1;
        }
        progress.setLabelText(uiText("cmp-reading") + QLatin1Char('\n') +
                              QFileInfo(QString::fromStdString(path)).fileName());
        tracksync::TrackTimes read =
            tracksync::readPictureTimes(reader, [&progress](int64_t done, int64_t total) {
                // 30 of 120 gives 25; a total of zero counts as finished, which also avoids the
                // division.
                progress.setValue(static_cast<int>(total > 0 ? done * 100 / total : 100));
                // The reading occupies this thread, so without this call the dialog would neither
                // repaint nor notice a click on its cancel button. The result false asks the
                // reading to stop.
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
        if (read.cancelled) {
            return 0;
        }
        if (read.unreadable > 0 || read.beyondFile > 0) {
            logMessage("compare: %s: %lld pictures without a readable time, %lld beyond the "
                       "end of the file, left out\n",
                       path.c_str(), static_cast<long long>(read.unreadable),
                       static_cast<long long>(read.beyondFile));
        }
        // A track that fails or is cancelled has already returned, so times holds one entry per
        // path, in the order of paths, when both go to the window.
        times.push_back(std::move(read.times));
    }
    progress.close();
    platform::qt::QtSettingsStore settings;
    CompareWindow window(paths, std::move(times), settings);
    window.start();
    window.fitToScreen();
    window.show();
    return QApplication::exec();
}
