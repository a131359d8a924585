// The settings store on the desktop: an INI file of the user's configuration folder,
// $XDG_CONFIG_HOME/Veltrano/PVidoria.conf (~/.config without XDG_CONFIG_HOME), with the eight
// integers in the group "PVidoria" and each list of strings in a group of its own, as keys
// "Item1", "Item2", ... in order.
#pragma once

#include "platform/settings_store.h"

#include <QSettings>

namespace platform::qt {

class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore();
    // Writes what was changed to the file.
    ~QtSettingsStore() override;

    int readInt(Setting setting, int defaultValue) override;
    void writeInt(Setting setting, int value) override;
    std::vector<std::string> readStrings(const std::string& group) override;
    void writeStrings(const std::string& group, const std::vector<std::string>& values) override;

    QString fileName() const { return settings_.fileName(); }

private:
    QSettings settings_;
};

} // namespace platform::qt
