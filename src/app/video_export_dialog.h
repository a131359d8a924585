// The dialog of the viewer's "Export range as video": from and to (a date and a time each, as
// the search dialog has them, limited to the period the track covers), the cameras of the
// current filter, the format, H.264's burnt-in line and the file.
#pragma once

#include "text/text.h"
#include "track/search_range.h"
#include "video/video_writer.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

struct VideoExportChoice {
    // Seconds since 1970-01-01 UTC, inside the track's period, from <= to.
    int64_t from = 0;
    int64_t to = 0;
    video::VideoFormat format = video::VideoFormat::LosslessMatroska;
    bool burnIn = false;
    std::string path; // in the file system's encoding
};

class VideoExportDialog : public QDialog {
public:
    // from starts at the given moment (moved into the range), to at the range's end.
    VideoExportDialog(const SearchRange& range, int64_t from, uint32_t cameraMask,
                      const std::string& proposedPath, QWidget* owner = nullptr,
                      Language language = chosenLanguage());

    // The moments as the pickers show them, each moved into the range; a "to" before "from"
    // becomes "from".
    VideoExportChoice choice() const;

    // The cameras of a mask as the dialog lists them: "1, 3, 5", or the word for all.
    static QString cameraList(uint32_t mask, Language language);

private:
    struct Picker {
        QDateEdit* date;
        QTimeEdit* time;
    };
    Picker makePicker(int64_t moment);
    int64_t momentOf(const Picker& picker) const;
    void formatChanged();
    void browse();

    SearchRange range_;
    Language language_;
    Picker from_{};
    Picker to_{};
    QComboBox* format_ = nullptr;
    QCheckBox* burnIn_ = nullptr;
    QLineEdit* path_ = nullptr;
};
