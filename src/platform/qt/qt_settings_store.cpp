#include "platform/qt/qt_settings_store.h"

#include <QStandardPaths>

namespace platform::qt {

namespace {

QString keyOf(Setting setting) {
    return QStringLiteral("PVidoria/") + QString::fromLatin1(settingName(setting));
}

// The organisation's folder and the application's file, in INI format on every system.
QString storeFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Veltrano/PVidoria.conf");
}

} // namespace

QtSettingsStore::QtSettingsStore() : settings_(storeFile(), QSettings::IniFormat) {}

QtSettingsStore::~QtSettingsStore() {
    settings_.sync();
}

int QtSettingsStore::readInt(Setting setting, int defaultValue) {
    bool ok = false;
    const int value = settings_.value(keyOf(setting)).toInt(&ok);
    return ok ? value : defaultValue;
}

void QtSettingsStore::writeInt(Setting setting, int value) {
    settings_.setValue(keyOf(setting), value);
}

} // namespace platform::qt
