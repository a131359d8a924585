// The panel's context menu (a right click on its surface): open, the recent tracks, search,
// camera filter, export, print, the processing history, the report, the timeline, the export of
// a range as video, the compare window, the keyboard shortcuts and About. Entries that would do
// nothing now are disabled, as are recent tracks whose files are gone.
#pragma once

#include <QMenu>

#include <memory>

class CControlPanel;

// The menu as it stands now.
std::unique_ptr<QMenu> makePanelMenu(CControlPanel& panel);

// Opens the menu at the pointer when the panel's surface asks for a context menu.
class PanelMenu final : public QObject {
    Q_OBJECT

public:
    // A part of the panel.
    explicit PanelMenu(CControlPanel& panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CControlPanel& panel_;
};
