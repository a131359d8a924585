/*
 * Turns a locale name, taken from the environment or given by the caller, into a language
 * identifier by searching two tables. The name with its region is tried first, then the language
 * alone, and English (United States) is the fallback.
 */
#include "platform/locale.h"

#include <array>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr uint16_t kEnglishUnitedStates = 0x0409;

struct LanguageCode {
    std::string_view code;
    uint16_t primary;
};

// Primary language identifiers of the languages a desktop locale is likely to name.
constexpr std::array<LanguageCode, 26> kPrimaryLanguages{{
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"no", 0x14}, {"nb", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ru", 0x19},
    {"sv", 0x1D}, {"tr", 0x1F},
}};

// Holds the complete identifier, sub-language included: 0x0807 is sub-language 2 (0x0800) plus
// German (0x07).
struct RegionCode {
    std::string_view locale;
    uint16_t identifier;
};

// Regions whose sub-language is not the primary one (sub-language 1).
constexpr std::array<RegionCode, 12> kRegions{{
    {"de_CH", 0x0807},
    {"de_AT", 0x0C07},
    {"de_LU", 0x1007},
    {"de_LI", 0x1407},
    {"fr_BE", 0x080C},
    {"fr_CA", 0x0C0C},
    {"fr_CH", 0x100C},
    {"fr_LU", 0x140C},
    {"en_GB", 0x0809},
    {"en_AU", 0x0C09},
    {"en_CA", 0x1009},
    {"it_CH", 0x0810},
}};

} // namespace

uint16_t languageIdFromLocale(std::string_view locale) {
    // Cut "de_CH.UTF-8@euro" down to "de_CH".
    const size_t end = locale.find_first_of(".@");
    const std::string_view name = locale.substr(0, end);
    for (const RegionCode& region : kRegions) {
        if (name == region.locale) {
            return region.identifier;
        }
    }
    // Without an underscore find gives npos, and substr then keeps the whole name.
    const std::string_view language = name.substr(0, name.find('_'));
    for (const LanguageCode& entry : kPrimaryLanguages) {
        if (language == entry.code) {
            // Sub-language 1 adds 0x0400, so "de_DE" gives 0x0407. A region missing from the table
            // above gets the same: "es_MX" becomes 0x040A.
            return static_cast<uint16_t>((1u << 10) | entry.primary);
        }
    }
    return kEnglishUnitedStates;
}

uint16_t systemLanguageId() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable is passed over, but an unknown name ends the search: LC_ALL=C gives
        // English even if LANG names German.
        if (value != nullptr && *value != '\0') {
            return languageIdFromLocale(value);
        }
    }
    return kEnglishUnitedStates;
}

} // namespace platform
