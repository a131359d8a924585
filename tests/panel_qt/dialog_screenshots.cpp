// Writes PNG pictures of the dialogs in German, English and French into the folder given as
// the argument, for judging their look: panel_qt_screenshots OUT [SCALE]. Runs offscreen.
#include "panel/qt/camera_filter_dialog.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/shortcuts_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace {

bool save(QWidget& dialog, const QString& path) {
    dialog.show();
    QApplication::processEvents();
    const bool saved = dialog.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "cannot write", path.toUtf8().constData());
    dialog.hide();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: panel_qt_screenshots OUT [SCALE]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2) {
        qputenv("QT_SCALE_FACTOR", argv[2]);
    }
    QApplication application(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    struct Shot {
        Language language;
        QLocale locale;
        const char* name;
    };
    bool ok = true;
    for (const Shot& shot :
         {Shot{Language::German, QLocale(QLocale::German, QLocale::Germany), "de"},
          Shot{Language::English, QLocale(QLocale::English, QLocale::UnitedStates), "en"},
          Shot{Language::French, QLocale(QLocale::French, QLocale::France), "fr"}}) {
        QLocale::setDefault(shot.locale);
        const SearchRange range = *SearchRange::between(CalendarTime{2005, 7, 15, 12, 0, 0},
                                                        CalendarTime{2005, 7, 17, 8, 30, 0});
        CSearchDlg search(range, nullptr, shot.language);
        ok = save(search, out.filePath(QStringLiteral("search_%1.png").arg(shot.name))) && ok;

        CCameraFilterDlg filter(nullptr, shot.language);
        filter.setCameraMask(0x00F0310F);
        ok =
            save(filter, out.filePath(QStringLiteral("camera_filter_%1.png").arg(shot.name))) && ok;

        CShortcutsDlg keys(nullptr, shot.language);
        ok = save(keys, out.filePath(QStringLiteral("shortcuts_%1.png").arg(shot.name))) && ok;
    }
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
