// Texts cross into the toolkit here: the text table and track texts are Windows-1252, whose
// bytes 0x80-0x9F are printable characters (the euro sign, curly quotes, ...) and not the
// control codes of Latin-1.
#pragma once

#include <QString>

#include <string_view>

namespace platform::qt {

// The five unassigned bytes become U+FFFD.
QString fromWindows1252(std::string_view text);

} // namespace platform::qt
