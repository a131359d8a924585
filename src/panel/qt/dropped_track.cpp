/*
 * Turns drops on watched windows into tracks opened by the panel. watch() installs the filter, and
 * eventFilter() then consumes drag-enter and drop events and passes other events on.
 */
#include "panel/qt/dropped_track.h"

#include "panel/qt/control_panel.h"
#include "platform/path_status.h"
#include "platform/qt/local_path.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

std::optional<std::string> droppedTrack(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<std::string> path = platform::qt::localFileOf(data->urls().front());
    if (!path || platform::pathStatus(*path).kind != platform::PathKind::Regular) {
        return std::nullopt;
    }
    return path;
}

// The panel is also the QObject parent, so it deletes this object.
TrackDropTarget::TrackDropTarget(CControlPanel& panel) : QObject(&panel), panel_(panel) {}

void TrackDropTarget::watch(QWidget& window) {
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool TrackDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (panel_.canOpenTrack() && droppedTrack(enter->mimeData())) {
            enter->acceptProposedAction();
        }
        // Consumed even when the drag is refused, so the window's own handler does not see the
        // event.
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<std::string> track = droppedTrack(drop->mimeData());
        // Checked again because the file or the panel's state can change between the enter and the
        // drop.
        if (track && panel_.canOpenTrack()) {
            drop->acceptProposedAction();
            panel_.openTrack(*track);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
