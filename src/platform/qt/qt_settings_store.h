// The settings store on the desktop: an INI file of the user's configuration folder,
// $XDG_CONFIG_HOME/Veltrano/PVidoria.conf (~/.config without XDG_CONFIG_HOME), with the eight
// integers in the group "PVidoria" and each list in a group of its own, as keys "Item1",
// "Item2", ... in order. List items are byte strings (file names need not be UTF-8) and are
// kept as byte arrays; items written as text by earlier versions read as their UTF-8 bytes.
//
// The file is a user's file that anything may have replaced. It is read only when it is a
// regular file of at most kMostFileBytes (a FIFO would block the start, a huge file would fill
// the memory), when the first value is asked for; anything else reads as defaults. Changes are kept
// in memory and written when the store goes, again only over a regular file or where nothing is (a
// symbolic link is followed to its target); a device or FIFO behind the path is never written or
// replaced. Both refusals are written to the debug log.
#pragma once

#include "platform/settings_store.h"

#include <QSettings>

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace platform::qt {

class QtSettingsStore final : public SettingsStore {
public:
    static constexpr uint64_t kMostFileBytes = 1 << 20;

    QtSettingsStore();
    // Writes what was changed to the file.
    ~QtSettingsStore() override;

    int readInt(Setting setting, int defaultValue) override;
    void writeInt(Setting setting, int value) override;
    std::vector<std::string> readStrings(const std::string& group) override;
    void writeStrings(const std::string& group, const std::vector<std::string>& values) override;

    QString fileName() const { return fileName_; }

private:
    // True when the file may be read or written now; says why not in the debug log.
    bool fileUsable(const char* purpose) const;
    // The file as it was at the first read (checked then); null when it was not usable.
    QSettings* stored();
    void save();

    QString fileName_;
    bool checked_ = false;
    std::unique_ptr<QSettings> read_;
    std::array<std::optional<int>, kSettingCount> writtenInts_{};
    std::map<std::string, std::vector<std::string>> writtenLists_;
};

} // namespace platform::qt
