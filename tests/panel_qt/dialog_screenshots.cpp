// Writes PNG pictures of the dialogs in German, English and French into the folder given as
// the argument, for judging their look: panel_qt_screenshots OUT [SCALE]. Runs offscreen.
#include "engine/player.h"
#include "panel/qt/camera_filter_dialog.h"
#include "panel/qt/history_dialog.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/shortcuts_dialog.h"
#include "platform/recording_window.h"
#include "testkit/demo_tracks.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// Shows the dialog, renders it to a file and hides it again, so the same dialog can be changed and
// saved a second time. The result is false when the file can't be written.
bool save(QWidget& dialog, const QString& path) {
    dialog.show();
    // Lets pending show, layout and paint events run first, so the picture has the final layout.
    QApplication::processEvents();
    const bool saved = dialog.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "cannot write", path.toUtf8().constData());
    dialog.hide();
    return saved;
}

// Types into a picker as the keyboard would, starting at its first field.
void typeInto(QDateTimeEdit& picker, const QString& text) {
    picker.setFocus(Qt::TabFocusReason);
    // The first field depends on the display format: the day in 16.07.2005, but the month in
    // 7/16/2005.
    picker.setSelectedSection(picker.sectionAt(0));
    for (const QChar c : text) {
        // The character travels as the event's text, so no key code has to be worked out for
        // digits, separators or letters.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&picker, &press);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: panel_qt_screenshots OUT [SCALE]\n");
        return 2;
    }
    // Qt reads this and the scale factor while QApplication is constructed, so both must be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2) {
        qputenv("QT_SCALE_FACTOR", argv[2]);
    }
    QApplication application(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The language goes to each dialog's constructor, the locale becomes Qt's default, and the
    // name ends the file name, as in search_de.png.
    struct Shot {
        Language language;
        QLocale locale;
        const char* name;
        const char* typedDate;
        const char* typedTime; // still being typed
    };
    // A player with a processed picture, for the processing history.
    QTemporaryDir folder;
    const std::string track = QDir(folder.path()).filePath("history.trk").toStdString();
    testkit::DemoTrackSpec spec;
    spec.pictures = 3;
    platform::RecordingWindow video(768, 576);
    platform::RecordingWindow panel(624, 184);
    // Declared after the folder and both windows, so it is destroyed before them.
    CPlayer player;
    bool ok = testkit::writeDemoTrackFile(spec, track) && player.startPlayer(&video, &panel) &&
              player.openTrack(track) && player.request(PanelButton::First);
    QThread::msleep(500);
    ok = ok && player.setProcessing(true);
    player.setTone(ToneParameter::Contrast, 300);
    player.request(PanelButton::Apply);
    player.request(PanelButton::Grey);
    player.blackbox({100, 80, 300, 200});
    player.setFilterKind(FilterStage::Highpass1);
    player.setFilterStrength(650);
    // Waits until the hash job has stopped running and no request is queued, so the history
    // pictures show a settled state.
    while (player.trackHash().state == TrackHashJob::State::Running || player.status().queued) {
        QThread::msleep(20);
    }
    for (const Shot& shot :
         {Shot{Language::German, QLocale(QLocale::German, QLocale::Germany), "de", "16.07.2005",
               "14:15:3"},
          Shot{Language::English, QLocale(QLocale::English, QLocale::UnitedStates), "en",
               "7/16/2005", "2:15:30 P"},
          Shot{Language::French, QLocale(QLocale::French, QLocale::France), "fr", "16/07/2005",
               "14:15:3"}}) {
        // Must precede the dialogs, because widgets take up the default locale when they are
        // created.
        QLocale::setDefault(shot.locale);
        // The typed date, 16 July, lies between these two ends.
        const SearchRange range = *SearchRange::between(CalendarTime{2005, 7, 15, 12, 0, 0},
                                                        CalendarTime{2005, 7, 17, 8, 30, 0});
        CSearchDlg search(range, nullptr, shot.language);
        // The save stands left of && so that it still runs after an earlier failure.
        ok = save(search, out.filePath(QStringLiteral("search_%1.png").arg(shot.name))) && ok;
        // A date typed and a time being typed, in the locale's formats.
        search.show();
        // The dialog is shown again beforehand because a hidden picker can't take the keyboard
        // focus.
        typeInto(*search.findChild<QDateEdit*>(), QString::fromLatin1(shot.typedDate));
        typeInto(*search.findChild<QTimeEdit*>(), QString::fromLatin1(shot.typedTime));
        ok = save(search, out.filePath(QStringLiteral("search_typed_%1.png").arg(shot.name))) && ok;

        CCameraFilterDlg filter(nullptr, shot.language);
        filter.setCameraMask(0x00F0310F);
        ok =
            save(filter, out.filePath(QStringLiteral("camera_filter_%1.png").arg(shot.name))) && ok;

        CShortcutsDlg keys(nullptr, shot.language);
        ok = save(keys, out.filePath(QStringLiteral("shortcuts_%1.png").arg(shot.name))) && ok;

        CHistoryDlg history(nullptr, player, shot.language);
        ok = save(history, out.filePath(QStringLiteral("history_%1.png").arg(shot.name))) && ok;
    }
    // One failed save or player setup step is enough for a failure exit, though the remaining
    // pictures are still attempted.
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
