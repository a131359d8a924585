/*
 * Builds the panel's context menu afresh for each request and runs it at the pointer. PanelMenu
 * watches the panel's events and, on a context menu request, calls makePanelMenu, which asks the
 * panel and its player what is possible at that moment and enables the entries to match. A chosen
 * entry calls back into the panel, opens a dialog or starts the compare window. The entries hold a
 * reference to the panel, so the menu must not outlive it.
 */
#include "panel/qt/panel_menu.h"

#include "base/log.h"
#include "panel/qt/control_panel.h"
#include "panel/qt/history_dialog.h"
#include "panel/qt/report_writer.h"
#include "platform/path_status.h"
#include "platform/qt/ansi_text.h"
#include "platform/qt/local_path.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QProcess>

namespace {

// A path as a menu entry: an ampersand would otherwise mark a mnemonic.
QString entryText(int number, const std::string& path) {
    QString shown = platform::qt::displayedPath(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The number goes in before the path, so a percent sign in a file name is not taken for a
    // place marker: "a%1.trk" as entry 3 becomes "&3 a%1.trk". The digit after the ampersand is
    // the entry's mnemonic.
    return QStringLiteral("&%1 %2").arg(number).arg(shown);
}

// The compare window is a program run of its own, on the open track and one more chosen now;
// the paths go to it as arguments, never through a shell.
void compareWithAnotherTrack(CControlPanel& panel) {
    const std::string open = panel.initialPath();
    const std::optional<std::string> other = CControlPanel::chooseTrackFile(&panel, open);
    // A cancelled file choice leaves this empty, and then nothing is started or logged.
    if (other &&
        !QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                 {QStringLiteral("--compare"), QString::fromStdString(open),
                                  QString::fromStdString(*other)})) {
        logMessage("compareWithAnotherTrack: the compare window could not be started.\n");
    }
}

} // namespace

std::unique_ptr<QMenu> makePanelMenu(CControlPanel& panel) {
    auto menu = std::make_unique<QMenu>(&panel);
    auto text = [&panel](const char* key) {
        return platform::qt::fromAnsi(lookupTextIn(key, panel.language()));
    };
    // Adds an entry that runs a panel command, enabled as the command is now. The action is
    // returned so that a caller can set a stricter state, as search and filter do below.
    auto addCommand = [&](const char* key, ControlId id) {
        QAction* action = menu->addAction(text(key), &panel, [&panel, id] { panel.command(id); });
        action->setEnabled(panel.commandAvailable(id));
        return action;
    };
    addCommand("menu-open", ControlId::Eject);
    menu->addSeparator();
    const std::vector<std::string> recent = panel.recentTracks();
    if (recent.empty()) {
        menu->addAction(text("menu-norecent"))->setEnabled(false);
    }
    int number = 1;
    for (const std::string& path : recent) {
        // The path is captured by value because the list it comes from ends with this function,
        // while the menu lives on in the caller.
        QAction* action = menu->addAction(entryText(number++, path), &panel,
                                          [&panel, path] { panel.openTrack(path); });
        action->setEnabled(panel.commandAvailable(ControlId::Eject) &&
                           platform::pathStatus(path).kind == platform::PathKind::Regular);
    }
    menu->addSeparator();
    // Replaces the state addCommand has just set, so the command's own availability has to be
    // asked again beside the picture count.
    addCommand("menu-search", ControlId::Search)
        ->setEnabled(panel.commandAvailable(ControlId::Search) &&
                     panel.player().pictureCount() > 0);
    addCommand("menu-filter", ControlId::CameraFilter)
        ->setEnabled(panel.commandAvailable(ControlId::CameraFilter) &&
                     panel.player().pictureCount() > 0);
    addCommand("menu-export", ControlId::Export);
    addCommand("menu-print", ControlId::Print);
    menu->addAction(text("menu-history"), &panel,
                    [&panel] { CHistoryDlg(&panel, panel.player(), panel.language()).exec(); });
    menu->addAction(text("menu-report"), &panel,
                    [&panel] { writeTrackReport(&panel, panel.player(), panel.language()); })
        ->setEnabled(panel.player().pictureCount() > 0);
    menu->addAction(text("menu-timeline"), &panel, [&panel] { panel.showTimeline(); });
    menu->addAction(text("menu-video"), &panel, [&panel] { panel.exportVideo(); })
        ->setEnabled(panel.canExportVideo());
    menu->addAction(text("menu-compare"), &panel, [&panel] { compareWithAnotherTrack(panel); })
        ->setEnabled(panel.player().pictureCount() > 0);
    menu->addSeparator();
    menu->addAction(text("menu-keys"), &panel, [&panel] { panel.showShortcuts(); });
    menu->addAction(text("menu-about"), &panel, [&panel] { panel.showAbout(); });
    return menu;
}

// The panel is the parent and deletes this object, so the reference to it stays valid.
PanelMenu::PanelMenu(CControlPanel& panel) : QObject(&panel), panel_(panel) {
    panel.installEventFilter(this);
}

bool PanelMenu::eventFilter(QObject* watched, QEvent* event) {
    // A window that gives the panel a menu of its own (the compare window) asks for it by the
    // custom policy; the track's menu is only for the default.
    if (watched == &panel_ && event->type() == QEvent::ContextMenu &&
        panel_.contextMenuPolicy() == Qt::DefaultContextMenu) {
        // exec returns only when the menu has closed, so this local owner keeps it alive while it
        // is shown and deletes it afterwards.
        const std::unique_ptr<QMenu> menu = makePanelMenu(panel_);
        menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        // The event ends here and does not reach the panel's own handling.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
