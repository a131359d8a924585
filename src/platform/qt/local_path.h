// Local file names are bytes, and need not be valid UTF-8. They stay std::string from the
// command line to the reader and the settings; the toolkit sees them only to show them (where
// bytes that are no UTF-8 become replacement characters) or in its own dialogs.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QUrl;

namespace platform::qt {

// The path as text for the user; not a path to open.
QString displayedPath(const std::string& path);
// A path the toolkit chose (a file dialog), as bytes.
std::string pathFromToolkit(const QString& path);
// The exact bytes of a local file URL's path ("%FF" in a URL is the byte 0xFF); none for
// other URLs.
std::optional<std::string> localFileOf(const QUrl& url);

} // namespace platform::qt
