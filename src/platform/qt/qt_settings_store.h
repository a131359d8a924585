// The settings store on the desktop: an INI file of the user's configuration folder,
// $XDG_CONFIG_HOME/Veltrano/PVidoria.conf (~/.config without XDG_CONFIG_HOME), with the eight
// integers in the group "PVidoria".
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

    QString fileName() const { return settings_.fileName(); }

private:
    QSettings settings_;
};

} // namespace platform::qt
