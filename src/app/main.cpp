// vidoria: the desktop viewer. The command line names the track to open; a leading
// --single-window lays the control panel out inside the video window.
#include "app/command_line.h"
#include "app/control_panel_link.h"
#include "app/viewer_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Qt takes its own options (-platform, -style, ...) out of argv first.
    QApplication application(argc, argv);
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
