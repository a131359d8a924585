// The viewer application: the start-up sequence from the command line to the first shown
// window, and the objects that live as long as the program (message boxes, settings, frame).
#pragma once

#include "app/main_frame.h"
#include "platform/qt/queued_message_boxes.h"
#include "platform/settings_store.h"

#include <QTranslator>

#include <functional>
#include <memory>
#include <string>

// Qt's own texts (the buttons of a message box, the file dialogs) in the language of the
// viewer's texts; the translation must live as long as the application.
void installToolkitTranslation(QTranslator& translation);

class CViewerApp {
public:
    // Makes the control panel the frame holds; by default the engine-only stand-in.
    using PanelFactory = std::function<std::unique_ptr<PanelLink>()>;

    // A QApplication must exist; commandLine is the raw command line (see command_line.h).
    explicit CViewerApp(std::string commandLine, PanelFactory makePanel = {});

    // Settings, frame, debug log, loading and showing the frame; false when the frame cannot
    // be loaded, and the program then ends.
    bool initInstance();

    CMainFrame* mainFrame() { return frame_.get(); }

private:
    std::string commandLine_;
    PanelFactory makePanel_;
    QTranslator toolkitTranslation_;
    platform::qt::QueuedMessageBoxes messageBoxes_;
    std::unique_ptr<platform::SettingsStore> settings_;
    std::unique_ptr<CMainFrame> frame_; // declared last: goes first, saving its placement
};
