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

std::vector<std::string> MemorySettingsStore::readStrings(const std::string& group) {
    const auto found = lists_.find(group);
    return found != lists_.end() ? found->second : std::vector<std::string>{};
}

void MemorySettingsStore::writeStrings(const std::string& group,
                                       const std::vector<std::string>& values) {
    lists_[group] = values;
}

} // namespace platform
