// The per-user settings store: the eight integers that keep the window placements and lists of
// strings in groups of their own (the recently opened tracks). The viewer
// installs its toolkit's store; tests keep theirs in memory.
#pragma once

#include <string>
#include <vector>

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
    // A list of strings kept in a group of its own, as "RecentTracks"; empty when missing.
    virtual std::vector<std::string> readStrings(const std::string& group) = 0;
    virtual void writeStrings(const std::string& group, const std::vector<std::string>& values) = 0;
};

} // namespace platform
