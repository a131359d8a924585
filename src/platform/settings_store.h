// The per-user settings store: the eight integers that keep the window placements. The viewer
// installs its toolkit's store; MemorySettingsStore serves tests and headless runs.
#pragma once

#include <array>
#include <optional>

namespace platform {

enum class Setting {
    ViewXPos,  // left edge of the video window
    ViewYPos,  // top edge
    ViewCXPos, // right edge (an edge, not a width)
    ViewCYPos, // bottom edge (an edge, not a height)
    PanelXPos, // the same four edges of the control panel
    PanelYPos,
    PanelCXPos,
    PanelCYPos,
};
inline constexpr int kSettingCount = 8;

// The value's name in the store, as "ViewXPos".
const char* settingName(Setting setting);

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored value, or defaultValue when it is missing or not an integer.
    virtual int readInt(Setting setting, int defaultValue) = 0;
    virtual void writeInt(Setting setting, int value) = 0;
};

class MemorySettingsStore final : public SettingsStore {
public:
    int readInt(Setting setting, int defaultValue) override;
    void writeInt(Setting setting, int value) override;

private:
    std::array<std::optional<int>, kSettingCount> values_{};
};

} // namespace platform
