#include "platform/qt/qt_settings_store.h"

namespace platform::qt {

namespace {

QString keyOf(Setting setting) {
    return QStringLiteral("PVidoria/") + QString::fromLatin1(settingName(setting));
}

} // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Veltrano"),
                QStringLiteral("PVidoria")) {}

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
