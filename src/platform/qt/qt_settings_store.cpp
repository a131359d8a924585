#include "platform/qt/qt_settings_store.h"

#include "base/log.h"
#include "platform/path_status.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>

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

// Each entry of a list is one element of a settings array under this key.
const QString kEntryKey = QStringLiteral("Entry");

// Where earlier versions kept a list's entries: Item1, Item2, ... in the list's group.
QString earlierItemKey(const std::string& group, int index) {
    return QString::fromStdString(group) + QStringLiteral("/Item") + QString::number(index + 1);
}

// Entries are byte arrays as written, or the UTF-8 bytes of a text.
std::string entryBytes(const QVariant& value) {
    return value.toByteArray().toStdString();
}

} // namespace

QtSettingsStore::QtSettingsStore() : fileName_(storeFile()) {}

QtSettingsStore::~QtSettingsStore() {
    save();
}

bool QtSettingsStore::fileUsable(const char* purpose) const {
    const std::string path = QFile::encodeName(fileName_).toStdString();
    const PathStatus status = pathStatus(path);
    switch (status.kind) {
    case PathKind::Missing:
        return true;
    case PathKind::Regular:
        if (status.size <= kMostFileBytes) {
            return true;
        }
        logMessage("Settings not %s: %s is larger than %llu bytes.\n", purpose, path.c_str(),
                   static_cast<unsigned long long>(kMostFileBytes));
        return false;
    case PathKind::Other:
        break;
    }
    logMessage("Settings not %s: %s is not a regular file.\n", purpose, path.c_str());
    return false;
}

QSettings* QtSettingsStore::stored() {
    if (!checked_) {
        checked_ = true;
        if (fileUsable("read")) {
            read_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
            // Reads the file now, right after it was checked.
            read_->contains(keyOf(Setting::ViewXPos));
        }
    }
    return read_.get();
}

int QtSettingsStore::readInt(Setting setting, int defaultValue) {
    if (const std::optional<int>& written = writtenInts_[static_cast<size_t>(setting)]) {
        return *written;
    }
    QSettings* const file = stored();
    if (file == nullptr) {
        return defaultValue;
    }
    bool ok = false;
    const int value = file->value(keyOf(setting)).toInt(&ok);
    return ok ? value : defaultValue;
}

void QtSettingsStore::writeInt(Setting setting, int value) {
    writtenInts_[static_cast<size_t>(setting)] = value;
}

std::vector<std::string> QtSettingsStore::readStrings(const std::string& group) {
    if (const auto written = writtenLists_.find(group); written != writtenLists_.end()) {
        return written->second;
    }
    std::vector<std::string> values;
    QSettings* const file = stored();
    if (file == nullptr) {
        return values;
    }
    const QString name = QString::fromStdString(group);
    // The array's size is the file's word: no more entries are read than a list may hold.
    const int size = std::min(file->beginReadArray(name), kMostListItems);
    for (int index = 0; index < size; ++index) {
        file->setArrayIndex(index);
        const QVariant value = file->value(kEntryKey);
        if (!value.isValid()) {
            break;
        }
        values.push_back(entryBytes(value));
    }
    file->endArray();
    for (int index = 0; size == 0 && index < kMostListItems; ++index) {
        const QVariant value = file->value(earlierItemKey(group, index));
        if (!value.isValid()) {
            break;
        }
        values.push_back(entryBytes(value));
    }
    return values;
}

void QtSettingsStore::writeStrings(const std::string& group,
                                   const std::vector<std::string>& values) {
    writtenLists_[group] = values;
}

void QtSettingsStore::save() {
    const bool changed =
        !writtenLists_.empty() || std::any_of(writtenInts_.begin(), writtenInts_.end(),
                                              [](const std::optional<int>& v) { return v; });
    if (!changed || !fileUsable("saved")) {
        return;
    }
    QSettings settings(fileName_, QSettings::IniFormat);
    for (int i = 0; i < kSettingCount; ++i) {
        if (const std::optional<int>& written = writtenInts_[static_cast<size_t>(i)]) {
            settings.setValue(keyOf(static_cast<Setting>(i)), *written);
        }
    }
    for (const auto& [group, values] : writtenLists_) {
        const QString name = QString::fromStdString(group);
        settings.remove(name);
        settings.beginWriteArray(name, static_cast<int>(values.size()));
        for (size_t index = 0; index < values.size(); ++index) {
            settings.setArrayIndex(static_cast<int>(index));
            settings.setValue(kEntryKey, QByteArray::fromStdString(values[index]));
        }
        settings.endArray();
    }
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        logMessage("Settings not saved: %s could not be written.\n",
                   QFile::encodeName(fileName_).constData());
    }
}

} // namespace platform::qt
