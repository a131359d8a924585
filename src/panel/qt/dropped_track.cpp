#include "panel/qt/dropped_track.h"

#include "platform/path_status.h"
#include "platform/qt/local_path.h"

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
