// Texts cross into the toolkit here: the viewer keeps them in Windows-1252, whose bytes
// 0x80-0x9F are not those of Latin-1.
#pragma once

#include <QString>

#include <string_view>

namespace platform::qt {

QString fromWindows1252(std::string_view text);

} // namespace platform::qt
