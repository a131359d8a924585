// vidoria: the desktop viewer. The command line names the track to open; a leading
// --single-window lays the control panel out inside the video window, and a leading --compare
// opens the compare window on the two to four tracks that follow.
#include "app/command_line.h"
#include "app/compare_window.h"
#include "app/control_panel_link.h"
#include "app/viewer_app.h"
#include "platform/code_page.h"
#include "runtime/debug_log.h"
#include "text/text.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so that they work without a display.
    switch (startRequest(argc, argv)) {
    case StartRequest::ShowHelp:
        std::fputs(platform::ansiToUtf8(helpText()).c_str(), stdout);
        return 0;
    case StartRequest::ShowVersion:
        std::printf("vidoria %s\n", VIDORIA_VERSION);
        return 0;
    case StartRequest::OpenTrack:
        break;
    }
    // Said in one line here, where the toolkit would abort with a message of its own.
    if (!windowSystemAvailable(argc, argv,
                               {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                std::getenv("QT_QPA_PLATFORM")})) {
        std::fprintf(stderr, "%s\n", platform::ansiToUtf8(lookupText("no-display")).c_str());
        return 2;
    }
    // Qt takes its own options (-platform, -style, ...) out of argv first.
    QApplication application(argc, argv);
    if (takeLeadingOption(argc, argv, "--compare")) {
        if (argc < 3 || argc > 5) {
            std::fprintf(stderr, "vidoria: %s\n",
                         platform::ansiToUtf8(lookupText("cmp-count")).c_str());
            return 2;
        }
        startDebugLog();
        return runCompare(std::vector<std::string>(argv + 1, argv + argc));
    }
    // Lets a Wayland desktop give the windows the installed entry's name and icon.
    QApplication::setDesktopFileName(QStringLiteral("vidoria"));
    const bool singleWindow = takeLeadingOption(argc, argv, "--single-window");
    const CControlPanel::Placement placement =
        singleWindow ? CControlPanel::Placement::InsideFrame : CControlPanel::defaultPlacement();
    CViewerApp viewer(joinedCommandLine(argc, argv),
                      [placement] { return std::make_unique<ControlPanelLink>(placement); });
    if (!viewer.initInstance()) {
        return 1;
    }
    return QApplication::exec();
}
