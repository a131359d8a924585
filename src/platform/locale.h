// The system's default language as a Windows-style language identifier (primary language in
// the low 10 bits, sub-language above), synthesised from the POSIX locale.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Reads LC_ALL, then LC_MESSAGES, then LANG; the first one set and non-empty decides.
uint16_t systemLanguageId();

// The identifier of a locale name such as "de_CH.UTF-8"; "C", "POSIX" and unknown names give
// English (United States).
uint16_t languageIdFromLocale(std::string_view locale);

} // namespace platform
