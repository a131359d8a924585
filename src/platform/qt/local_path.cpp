#include "platform/qt/local_path.h"

#include <QFile>
#include <QUrl>

namespace platform::qt {

QString displayedPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string pathFromToolkit(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::optional<std::string> localFileOf(const QUrl& url) {
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    // The encoded form keeps bytes that are no UTF-8 as escapes; decoding them gives the bytes.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace platform::qt
