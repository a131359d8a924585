/*
 * Starts the program in a fixed order: Qt's translation, the settings store, the frame built on
 * that store, the debug log, then loading and showing the frame. A failed load returns before the
 * window is shown.
 */
#include "app/viewer_app.h"

#include "app/engine_only_panel.h"
#include "platform/qt/qt_settings_store.h"
#include "runtime/debug_log.h"
#include "text/text.h"

#include <QApplication>
#include <QLibraryInfo>

#include <utility>

CViewerApp::CViewerApp(std::string commandLine, PanelFactory makePanel)
    : commandLine_(std::move(commandLine)), makePanel_(std::move(makePanel)) {}

bool CViewerApp::initInstance() {
    installToolkitTranslation(toolkitTranslation_);
    settings_ = std::make_unique<platform::qt::QtSettingsStore>();
    frame_ = std::make_unique<CMainFrame>(
        *settings_, makePanel_ ? makePanel_() : std::make_unique<EngineOnlyPanel>());
    frame_->setCommandLine(commandLine_);
    startDebugLog();
    if (!frame_->loadFrame()) {
        return false;
    }
    frame_->show();
    return true;
}

void installToolkitTranslation(QTranslator& translation) {
    const char* language = nullptr;
    switch (chosenLanguage()) {
    case Language::German:
        language = "qtbase_de";
        break;
    case Language::French:
        language = "qtbase_fr";
        break;
    case Language::English:
        // Qt's built-in texts are already English, so no translator is needed.
        return;
    }
    // If the file cannot be loaded, nothing is installed and Qt's texts stay English; start-up
    // goes on.
    if (translation.load(QString::fromLatin1(language),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translation);
    }
}
