#include "platform/settings_store.h"

namespace platform {

const char* settingName(Setting setting) {
    static constexpr std::array<const char*, kSettingCount> kNames{
        "ViewXPos",  "ViewYPos",  "ViewCXPos",  "ViewCYPos",
        "PanelXPos", "PanelYPos", "PanelCXPos", "PanelCYPos",
    };
    return kNames[static_cast<size_t>(setting)];
}

int MemorySettingsStore::readInt(Setting setting, int defaultValue) {
    return values_[static_cast<size_t>(setting)].value_or(defaultValue);
}

void MemorySettingsStore::writeInt(Setting setting, int value) {
    values_[static_cast<size_t>(setting)] = value;
}

} // namespace platform
