/*
 * Turns a setting into its stored name by position, so the array must follow the order of the
 * enumerators.
 */
#include "platform/settings_store.h"

#include <array>

namespace platform {

const char* settingName(Setting setting) {
    static constexpr std::array<const char*, kSettingCount> kNames{
        "ViewXPos",  "ViewYPos",  "ViewCXPos",  "ViewCYPos",
        "PanelXPos", "PanelYPos", "PanelCXPos", "PanelCYPos",
    };
    return kNames[static_cast<size_t>(setting)];
}

} // namespace platform
