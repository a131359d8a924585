/*
 * Turns Windows-1252 text into a QString, using UTF-8 as the step between.
 */
#include "platform/qt/text_conversion.h"

#include "platform/code_page.h"

namespace platform::qt {

QString fromWindows1252(std::string_view text) {
    const std::string utf8 = ansiToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace platform::qt
