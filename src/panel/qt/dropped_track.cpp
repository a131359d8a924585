#include "panel/qt/dropped_track.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

std::optional<std::string> droppedTrack(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return std::nullopt;
    }
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile()) {
        return std::nullopt;
    }
    return file.absoluteFilePath().toStdString();
}
