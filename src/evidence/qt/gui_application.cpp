/*
 * Gives a command line program the Qt GUI application it needs, offscreen unless the environment
 * names a platform.
 */
#include "evidence/qt/gui_application.h"

#include <cstdio>

std::unique_ptr<QGuiApplication> ensureGuiApplication() {
    // Null means that an application already exists, not that creating one failed.
    if (QGuiApplication::instance() != nullptr) {
        return nullptr;
    }
    // Static because QGuiApplication refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "vidoria-cli";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform during construction, so this has to come before it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    });
    return std::make_unique<QGuiApplication>(argc, argv);
}
