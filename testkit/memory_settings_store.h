// A settings store in memory, for tests and benchmarks: nothing is read from or written to disk.
#pragma once

#include "platform/settings_store.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

class MemorySettingsStore final : public platform::SettingsStore {
public:
    int readInt(platform::Setting setting, int defaultValue) override;
    void writeInt(platform::Setting setting, int value) override;
    std::vector<std::string> readStrings(const std::string& group) override;
    void writeStrings(const std::string& group, const std::vector<std::string>& values) override;

private:
    std::array<std::optional<int>, platform::kSettingCount> values_{};
    std::map<std::string, std::vector<std::string>> lists_;
};

} // namespace testkit
