/*
 * Asks for the period, format, burn-in and file of a video export. Both pickers are held inside
 * the track's range, by date limits and by a correction whenever date and time together fall
 * outside it. The format drives the rest: formatChanged enables burn-in for MP4 and rewrites the
 * file's suffix, and browse filters by the same suffix. After an accepted exec the caller reads
 * everything through choice, which settles reversed times and a disabled burn-in.
 */
#include "app/video_export_dialog.h"

#include "panel/qt/dialog_layout.h"
#include "panel/qt/search_dialog.h"
#include "platform/qt/ansi_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <algorithm>

namespace {

// Bits 0 to 23 of the camera mask count; higher bits are ignored.
constexpr int kCameras = 24;

QString suffixOf(video::VideoFormat format) {
    return format == video::VideoFormat::H264Mp4 ? QStringLiteral(".mp4") : QStringLiteral(".mkv");
}

} // namespace

// Bit 0 is camera 1, so mask 5 (binary 101) gives "1, 3". A full set gives one phrase instead of
// 24 numbers, and an empty mask gives an empty text.
QString VideoExportDialog::cameraList(uint32_t mask, Language language) {
    QStringList cameras;
    for (int camera = 0; camera < kCameras; ++camera) {
        if ((mask >> camera & 1u) != 0) {
            cameras << QString::number(camera + 1);
        }
    }
    if (cameras.size() == kCameras) {
        return platform::qt::fromAnsi(lookupTextIn("video-allcameras", language));
    }
    return cameras.join(QStringLiteral(", "));
}

VideoExportDialog::VideoExportDialog(const SearchRange& range, int64_t from, uint32_t cameraMask,
                                     const std::string& proposedPath, QWidget* owner,
                                     Language language)
    : QDialog(owner), range_(range), language_(language) {
    auto text = [language](const char* key) {
        return platform::qt::fromAnsi(lookupTextIn(key, language));
    };
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text("video-title"));
    setFont(dialogFont());
    auto* grid = new QGridLayout(this);

    // The shown picture's moment may lie outside the range, so it is clamped first. makePicker
    // reads range_, which the initialiser list has already set.
    from_ = makePicker(std::clamp(from, range.minimum(), range.maximum()));
    to_ = makePicker(range.maximum());
    int row = 0;
    for (const auto& [key, picker] : {std::pair{"video-from", from_}, {"video-to", to_}}) {
        auto* label = new QLabel(text(key), this);
        label->setBuddy(picker.date);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(picker.date, row, 1);
        grid->addWidget(picker.time, row, 2);
        ++row;
    }
    grid->addWidget(new QLabel(text("video-cameras"), this), row, 0, Qt::AlignRight);
    grid->addWidget(new QLabel(cameraList(cameraMask, language), this), row++, 1, 1, 2);

    format_ = new QComboBox(this);
    // The enum value travels as item data, so formatChanged, browse and choice do not depend on
    // the order of the entries.
    format_->addItem(text("video-mkv"), static_cast<int>(video::VideoFormat::LosslessMatroska));
    format_->addItem(text("video-mp4"), static_cast<int>(video::VideoFormat::H264Mp4));
    auto* formatLabel = new QLabel(text("video-format"), this);
    formatLabel->setBuddy(format_);
    grid->addWidget(formatLabel, row, 0, Qt::AlignRight);
    grid->addWidget(format_, row++, 1, 1, 2);
    burnIn_ = new QCheckBox(text("video-burnin"), this);
    grid->addWidget(burnIn_, row++, 1, 1, 2);

    path_ = new QLineEdit(QFile::decodeName(proposedPath.c_str()), this);
    path_->setMinimumWidth(path_->fontMetrics().averageCharWidth() * 40);
    auto* browse = new QPushButton(text("video-browse"), this);
    auto* fileLabel = new QLabel(text("video-file"), this);
    fileLabel->setBuddy(path_);
    auto* file = new QHBoxLayout;
    file->addWidget(path_, 1);
    file->addWidget(browse);
    grid->addWidget(fileLabel, row, 0, Qt::AlignRight);
    grid->addLayout(file, row++, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(text("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(text("Abbruch"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    grid->addWidget(buttons, row, 0, 1, 3);

    // Connected after the items are added: the first addItem already changes the current index,
    // and formatChanged needs burnIn_ and path_ to exist.
    connect(format_, &QComboBox::currentIndexChanged, this, &VideoExportDialog::formatChanged);
    connect(browse, &QPushButton::clicked, this, &VideoExportDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A path of nothing but spaces disables OK too, matching the trimming in choice.
    connect(path_, &QLineEdit::textChanged, this,
            [ok](const QString& path) { ok->setEnabled(!path.trimmed().isEmpty()); });
    // Applies the first format once by hand, since no signal has reached the slot yet: burn-in
    // starts disabled and the name ends in .mkv.
    formatChanged();
    from_.date->setFocus();
    centreOnOwner(*this, owner);
}

// The date edit limits whole days; the hours on the first and last day are kept in range by the
// lambda below. The signals are connected last, so filling in the first values does not trigger
// it.
VideoExportDialog::Picker VideoExportDialog::makePicker(int64_t moment) {
    const CalendarTime first = localTimeOfMoment(range_.minimum());
    const CalendarTime last = localTimeOfMoment(range_.maximum());
    const CalendarTime shown = localTimeOfMoment(moment);
    Picker picker{new QDateEdit(this), new QTimeEdit(this)};
    picker.date->setDisplayFormat(shortDateFormat(picker.date->locale()));
    picker.date->setDateRange({first.year, first.month, first.day},
                              {last.year, last.month, last.day});
    picker.date->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    picker.date->setDate({shown.year, shown.month, shown.day});
    picker.time->setDisplayFormat(timeFormat(picker.time->locale()));
    picker.time->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    picker.time->setTime({shown.hour, shown.minute, shown.second});
    // A combination outside the track's period is moved to its nearer end at once.
    auto clamp = [this, picker] {
        const CombinedMoment combined = ::combineDateTime(
            range_,
            {picker.date->date().year(), picker.date->date().month(), picker.date->date().day()},
            {0, 0, 0, picker.time->time().hour(), picker.time->time().minute(),
             picker.time->time().second()});
        // With a track ending on the 16th at 14:00:00, choosing the 16th at 18:00:00 sets the time
        // back to 14:00:00.
        if (combined.clamped) {
            const CalendarTime t = localTimeOfMoment(combined.moment);
            // Unblocked, setDate would call this lambda again with the new date and the old time
            // still in place.
            const QSignalBlocker dateBlocker(picker.date);
            const QSignalBlocker timeBlocker(picker.time);
            picker.date->setDate({t.year, t.month, t.day});
            picker.time->setTime({t.hour, t.minute, t.second});
        }
    };
    // The lambda holds a copy of picker, which is just two widget pointers, so it stays usable
    // after this function returns.
    connect(picker.date, &QDateEdit::dateChanged, this, clamp);
    connect(picker.time, &QTimeEdit::timeChanged, this, clamp);
    return picker;
}

// Uses the same combination as the pickers' correction, so the result is held to the range here as
// well.
int64_t VideoExportDialog::momentOf(const Picker& picker) const {
    const QDate date = picker.date->date();
    const QTime time = picker.time->time();
    return ::combineDateTime(range_, {date.year(), date.month(), date.day()},
                             {0, 0, 0, time.hour(), time.minute(), time.second()})
        .moment;
}

void VideoExportDialog::formatChanged() {
    const auto format = static_cast<video::VideoFormat>(format_->currentData().toInt());
    // Disabling leaves the tick in place, so it returns when the user goes back to MP4; choice
    // therefore tests both states.
    burnIn_->setEnabled(format == video::VideoFormat::H264Mp4);
    // The file name follows the format.
    const QString path = path_->text();
    const QFileInfo info(path);
    // An empty path stays empty instead of becoming a bare suffix. Otherwise whatever follows the
    // last dot is replaced: "/v/a.b.mkv" becomes "/v/a.b.mp4", and a plain "trip" becomes
    // "./trip.mp4".
    if (!path.isEmpty()) {
        path_->setText(info.path() + QLatin1Char('/') + info.completeBaseName() + suffixOf(format));
    }
}

void VideoExportDialog::browse() {
    const auto format = static_cast<video::VideoFormat>(format_->currentData().toInt());
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(format_->currentText() + QStringLiteral(" (*") + suffixOf(format) +
                         QLatin1Char(')'));
    // mid(1) drops the dot, giving "mp4". Qt appends this suffix to names typed without one.
    dialog.setDefaultSuffix(suffixOf(format).mid(1));
    dialog.selectFile(path_->text());
    // A cancelled dialog leaves the typed path as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        path_->setText(dialog.selectedFiles().constFirst());
    }
}

VideoExportChoice VideoExportDialog::choice() const {
    VideoExportChoice choice;
    choice.from = momentOf(from_);
    // An end before the start is raised to the start: from 12:00:05 to 12:00:01 becomes 12:00:05
    // for both, which the export treats as that one second.
    choice.to = std::max(choice.from, momentOf(to_));
    choice.format = static_cast<video::VideoFormat>(format_->currentData().toInt());
    choice.burnIn = burnIn_->isEnabled() && burnIn_->isChecked();
    // Encoded as a file name for the system, the reverse of the decodeName that filled the field.
    choice.path = QFile::encodeName(path_->text().trimmed()).toStdString();
    return choice;
}
