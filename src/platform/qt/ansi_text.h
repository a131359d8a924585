// Texts cross into the toolkit here: the viewer keeps Windows-1252, Qt wants QString. The bytes
// 0x80 to 0x9F are printable in Windows-1252 (the euro sign, typographic quotes), so Latin-1
// would get them wrong.
#pragma once

#include <QString>

#include <string_view>

namespace platform::qt {

QString fromAnsi(std::string_view ansi);

} // namespace platform::qt
