/*
 * Keeps integers in an array indexed by the setting's enum value and string lists in a map keyed
 * by group.
 */
#include "testkit/memory_settings_store.h"

namespace testkit {

int MemorySettingsStore::readInt(platform::Setting setting, int defaultValue) {
    // A slot never written is empty, so a stored 0 is still returned instead of the default.
    return values_[static_cast<size_t>(setting)].value_or(defaultValue);
}

void MemorySettingsStore::writeInt(platform::Setting setting, int value) {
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

} // namespace testkit
