// vidoria: the desktop viewer. The command line names the track to open.
#include "app/command_line.h"
#include "app/viewer_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Qt takes its own options (-platform, -style, ...) out of argv first.
    QApplication application(argc, argv);
    CViewerApp viewer(joinedCommandLine(argc, argv));
    if (!viewer.initInstance()) {
        return 1;
    }
    return QApplication::exec();
}
