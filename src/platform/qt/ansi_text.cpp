/*
 * Turns Windows-1252 text into a QString by way of a UTF-8 copy.
 */
#include "platform/qt/ansi_text.h"

#include "platform/code_page.h"

namespace platform::qt {

QString fromAnsi(std::string_view ansi) {
    const std::string utf8 = ansiToUtf8(ansi);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace platform::qt
