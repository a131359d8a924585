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

// A list is read up to its first missing item; a file edited by hand cannot make it long.
constexpr int kMostListItems = 64;

QString itemKey(const std::string& group, int index) {
    return QString::fromStdString(group) + QStringLiteral("/Item") + QString::number(index + 1);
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

std::vector<std::string> QtSettingsStore::readStrings(const std::string& group) {
    std::vector<std::string> values;
    for (int index = 0; index < kMostListItems; ++index) {
        const QVariant value = settings_.value(itemKey(group, index));
        if (!value.isValid()) {
            break;
        }
        values.push_back(value.toString().toStdString());
    }
    return values;
}

void QtSettingsStore::writeStrings(const std::string& group,
                                   const std::vector<std::string>& values) {
    settings_.remove(QString::fromStdString(group));
    for (size_t index = 0; index < values.size(); ++index) {
        settings_.setValue(itemKey(group, static_cast<int>(index)),
                           QString::fromStdString(values[index]));
    }
}

} // namespace platform::qt
