#include "app/compare_window.h"

#include "app/compare_offsets.h"
#include "app/export_dialog.h"
#include "app/picture_print.h"
#include "app/viewer_app.h"

#include "base/log.h"
#include "base/time_stamp.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt/ansi_text.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/queued_message_boxes.h"
#include "sync/picture_time_reader.h"
#include "text/text.h"
#include "track/local_track_access.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTileWidth = 696;
constexpr int kTileHeight = 576;
constexpr int kPlayTickMs = 15;
constexpr int kSliderSteps = 10000;
// Steps over the other field of a frame: at most one per track.
constexpr int kMostFieldSteps = 2 * static_cast<int>(tracksync::kMaxTracks);

struct Speed {
    const char* label;
    double factor;
};
constexpr Speed kSpeeds[] = {{"x 1/8", 0.125}, {"x 1/4", 0.25}, {"x 1/2", 0.5}, {"x 1", 1.0},
                             {"x 2", 2.0},     {"x 4", 4.0},    {"x 8", 8.0},   {"x 16", 16.0}};
constexpr int kNormalSpeed = 3;

QString text(const char* key) {
    return platform::qt::fromAnsi(lookupText(key));
}

QDateTime localDateTime(int64_t masterMs) {
    const CalendarTime t = TimeStamp(masterMs * 1000).toLocal();
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

QString masterTimeText(int64_t masterMs) {
    const CalendarTime t = TimeStamp(masterMs * 1000).toLocal();
    return QString::fromStdString(formatDate(t.day, t.month, t.year) + " " +
                                  formatTime(t.hour, t.minute, t.second) +
                                  formatMilliseconds(t.millisecond));
}

// Keeps the text of a failure of opening, so that it can be shown with the file's name.
class KeptFailure final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view failure) override { text = failure; }
    std::string text;
};

} // namespace

CompareWindow::CompareWindow(const std::vector<std::string>& paths,
                             std::vector<tracksync::PictureTimes> times,
                             platform::SettingsStore& settings, QWidget* parent)
    : QWidget(parent), paths_(paths), settings_(settings), model_(std::move(times)) {
    const std::vector<int64_t> offsets = loadCompareOffsets(settings_, paths_);
    for (size_t i = 0; i < offsets.size(); ++i) {
        model_.setOffset(i, offsets[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(makeGrid(), 1);
    layout->addLayout(makeBar());
    QStringList names;
    for (const std::string& path : paths_) {
        names << QFileInfo(QString::fromStdString(path)).fileName();
    }
    setWindowTitle(text("cmp-title") + QStringLiteral(" \u2013 ") +
                   names.join(QStringLiteral(", ")));

    timer_.setInterval(kPlayTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    refresh();
}

QGridLayout* CompareWindow::makeGrid() {
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (size_t i = 0; i < paths_.size(); ++i) {
        auto* tile = new CompareTile(paths_[i], this);
        tile->setOffsetHandler([this, i](int64_t offsetMs) { setOffset(i, offsetMs); });
        tile->setAlignHandler([this, i] {
            if (const std::optional<int64_t> aligned = model_.alignedOffset(i)) {
                setOffset(i, *aligned);
            }
        });
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
        tiles_.push_back(tile);
    }

    return grid;
}

QHBoxLayout* CompareWindow::makeBar() {
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](QAction* action) {
        auto* b = new QToolButton(this);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    };
    button(addControl("|\u25C0\u25C0", "tip-start", Qt::Key_Home, [this] { toFirst(); }));
    button(addControl("\u25C0", "tip-back", Qt::SHIFT | Qt::Key_Left, [this] { play(false); }));
    button(addControl("\u25C0|", "tip-sback", Qt::Key_Left, [this] { stepBack(); }));
    button(addControl("\u25A0", "tip-stop", {}, [this] { stop(); }));
    button(addControl("|\u25B6", "tip-splay", Qt::Key_Right, [this] { stepForward(); }));
    button(addControl("\u25B6", "tip-play", Qt::SHIFT | Qt::Key_Right, [this] { play(true); }));
    button(addControl("\u25B6\u25B6|", "tip-end", Qt::Key_End, [this] { toLast(); }));
    bar->addSpacing(12);
    button(addControl("", "menu-export", QKeySequence::Save, [this] { exportSheet(); }));
    button(addControl("", "menu-print", QKeySequence::Print, [this] { printSheet(); }));
    // Space plays forwards and stops, as in the main window.
    addControl("", "tip-play", Qt::Key_Space, [this] { playing() ? stop() : play(true); });

    speed_ = new QComboBox(this);
    for (const Speed& s : kSpeeds) {
        speed_->addItem(QString::fromLatin1(s.label));
    }
    speed_->setCurrentIndex(kNormalSpeed);
    speed_->setToolTip(text("pitch"));
    connect(speed_, &QComboBox::currentIndexChanged, this, [this] {
        if (clock_) {
            play(clock_->speed() > 0);
        }
    });
    bar->addSpacing(12);
    bar->addWidget(speed_);
    bar->addSpacing(12);

    position_ = new QSlider(Qt::Horizontal, this);
    position_->setRange(0, kSliderSteps);
    position_->setToolTip(text("position"));
    connect(position_, &QSlider::valueChanged, this, [this](int value) {
        const std::optional<int64_t> first = model_.firstMaster();
        const std::optional<int64_t> last = model_.lastMaster();
        if (first && last) {
            setMaster(*first + static_cast<int64_t>(std::llround(
                                   static_cast<double>(*last - *first) * value / kSliderSteps)));
        }
    });
    bar->addWidget(position_, 1);

    search_ = new QDateTimeEdit(this);
    search_->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    search_->setToolTip(text("tip-search"));
    search_->setKeyboardTracking(false);
    connect(search_, &QDateTimeEdit::editingFinished, this, [this] {
        const QDateTime chosen = search_->dateTime();
        // Leaving the field also finishes editing: only a changed moment moves the clock.
        if (chosen == localDateTime(model_.master())) {
            return;
        }
        TimeStamp moment;
        if (moment.setLocal(chosen.date().day(), chosen.date().month(), chosen.date().year(),
                            chosen.time().hour(), chosen.time().minute(), chosen.time().second(), 0,
                            false)) {
            setMaster(moment.toMs());
        }
    });
    bar->addWidget(search_);

    master_ = new QLabel(this);
    master_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(master_);

    return bar;
}

CompareWindow::~CompareWindow() = default;

QAction* CompareWindow::addControl(const char* symbol, const char* tipKey, QKeySequence key,
                                   std::function<void()> run) {
    auto* action = new QAction(text(tipKey), this);
    if (symbol[0] != '\0') {
        action->setIconText(QString::fromUtf8(symbol));
    }
    action->setToolTip(text(tipKey));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    addAction(action);
    return action;
}

bool CompareWindow::start() {
    bool started = true;
    for (CompareTile* tile : tiles_) {
        started = tile->start() && started;
    }
    model_.toFirst();
    refresh();
    return started;
}

void CompareWindow::fitToScreen() {
    const int columns = tiles_.size() > 1 ? 2 : 1;
    const int rows = tiles_.size() > 2 ? 2 : 1;
    // Around the pictures: each tile's frame and caption line, the bar below the grid.
    const int aroundWidth = columns * 8;
    const int aroundHeight =
        rows * (tiles_.front()->captionHeight() + 8) + speed_->sizeHint().height() + 12;
    double shrink = 1.0;
    if (const QScreen* screen = this->screen()) {
        // The pictures shrink together and keep their shape.
        const QSize room = screen->availableGeometry().size() * 0.95;
        shrink =
            std::min({1.0, static_cast<double>(room.width() - aroundWidth) / (columns * kTileWidth),
                      static_cast<double>(room.height() - aroundHeight) / (rows * kTileHeight)});
    }
    resize(static_cast<int>(columns * kTileWidth * shrink) + aroundWidth,
           static_cast<int>(rows * kTileHeight * shrink) + aroundHeight);
}

double CompareWindow::speed() const {
    return kSpeeds[std::clamp(speed_->currentIndex(), 0, static_cast<int>(std::size(kSpeeds)) - 1)]
        .factor;
}

void CompareWindow::toFirst() {
    stop();
    model_.toFirst();
    refresh();
}

void CompareWindow::toLast() {
    stop();
    model_.toLast();
    refresh();
}

void CompareWindow::stepForward() {
    step(true);
}

void CompareWindow::stepBack() {
    step(false);
}

void CompareWindow::step(bool forward) {
    stop();
    std::vector<std::optional<tracksync::PictureTime>> before;
    for (size_t i = 0; i < model_.trackCount(); ++i) {
        before.push_back(model_.shown(i));
    }
    // The tiles show frames: a step that only takes tiles from one field of a frame to the
    // other (1 ms apart, as the engine joins them) would show nothing new, so it goes on.
    for (int round = 0; round < kMostFieldSteps; ++round) {
        if (!(forward ? model_.stepForward() : model_.stepBack())) {
            break;
        }
        bool newFrame = false;
        for (size_t i = 0; i < model_.trackCount() && !newFrame; ++i) {
            const std::optional<tracksync::PictureTime> now = model_.shown(i);
            const bool same = now.has_value() == before[i].has_value() &&
                              (!now || now->position == before[i]->position ||
                               std::abs(now->timeMs - before[i]->timeMs) == 1);
            newFrame = !same;
        }
        if (newFrame) {
            break;
        }
    }
    refresh();
}

void CompareWindow::play(bool forward) {
    clock_.emplace(model_.master(), platform::tickMs(), forward ? speed() : -speed());
    timer_.start();
}

void CompareWindow::stop() {
    clock_.reset();
    timer_.stop();
}

void CompareWindow::setMaster(int64_t masterMs) {
    stop();
    model_.setMaster(masterMs);
    refresh();
}

void CompareWindow::setOffset(size_t track, int64_t offsetMs) {
    model_.setOffset(track, offsetMs);
    std::vector<int64_t> offsets;
    for (size_t i = 0; i < model_.trackCount(); ++i) {
        offsets.push_back(model_.offset(i));
    }
    saveCompareOffsets(settings_, paths_, offsets);
    refresh();
}

QImage CompareWindow::sheet() {
    std::vector<SheetTile> parts;
    for (CompareTile* tile : tiles_) {
        parts.push_back(tile->sheetPart());
    }
    return composeCompareSheet(parts, master_->text());
}

bool CompareWindow::exportSheetTo(const std::string& path) {
    if (!writeCompareSheet(sheet(), path)) {
        platform::showMessageBox(lookupText("this"), lookupText("exp-error"),
                                 platform::MessageIcon::None);
        return false;
    }
    return true;
}

void CompareWindow::exportSheet() {
    stop();
    if (const std::optional<std::string> path = askExportPath(this, exportPath_)) {
        exportPath_ = *path;
        exportSheetTo(*path);
    }
}

void CompareWindow::printSheet() {
    stop();
    QPrinter printer(QPrinter::HighResolution);
    if (askPrinter(printer, this)) {
        printer.setDocName(windowTitle());
        if (!printCompareSheet(printer, sheet())) {
            showPrinterError();
        }
    }
}

void CompareWindow::tick() {
    if (!clock_) {
        return;
    }
    const bool goesOn = tracksync::advancePlay(model_, *clock_, platform::tickMs());
    refresh();
    if (!goesOn) {
        stop();
    }
}

void CompareWindow::refresh() {
    for (size_t i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setOffset(model_.offset(i));
        tiles_[i]->showPicture(model_.shown(i), model_.differenceMs(i));
    }
    master_->setText(text("cmp-master") + QLatin1Char(' ') + masterTimeText(model_.master()));
    const std::optional<int64_t> first = model_.firstMaster();
    const std::optional<int64_t> last = model_.lastMaster();
    if (first && last) {
        const QSignalBlocker quietSlider(position_);
        const QSignalBlocker quietSearch(search_);
        const double span = static_cast<double>(std::max<int64_t>(*last - *first, 1));
        position_->setValue(static_cast<int>(
            std::llround(static_cast<double>(model_.master() - *first) / span * kSliderSteps)));
        // The range follows the offsets.
        search_->setDateTimeRange(localDateTime(*first), localDateTime(*last));
        search_->setDateTime(localDateTime(model_.master()));
    }
}

int runCompare(const std::vector<std::string>& paths) {
    QTranslator toolkitTranslation;
    installToolkitTranslation(toolkitTranslation);
    platform::qt::QueuedMessageBoxes messageBoxes;
    std::vector<tracksync::PictureTimes> times;
    QProgressDialog progress(text("cmp-reading"), text("Abbruch"), 0, 100);
    progress.setWindowTitle(text("cmp-title"));
    progress.setMinimumDuration(500);
    for (const std::string& path : paths) {
        KeptFailure failure;
        CLocalTrackAccessOrlo reader(&failure);
        if (!reader.open(path)) {
            QMessageBox::critical(nullptr, text("this"),
                                  QString::fromStdString(path) + QStringLiteral(":\n") +
                                      platform::qt::fromAnsi(failure.text));
            return 1;
        }
        progress.setLabelText(text("cmp-reading") + QLatin1Char('\n') +
                              QFileInfo(QString::fromStdString(path)).fileName());
        tracksync::TrackTimes read =
            tracksync::readPictureTimes(reader, [&progress](int64_t done, int64_t total) {
                progress.setValue(static_cast<int>(total > 0 ? done * 100 / total : 100));
                QApplication::processEvents();
                return !progress.wasCanceled();
            });
        if (read.cancelled) {
            return 0;
        }
        if (read.unreadable > 0 || read.beyondFile > 0) {
            logMessage("compare: %s: %lld pictures without a readable time, %lld beyond the "
                       "end of the file, left out\n",
                       path.c_str(), static_cast<long long>(read.unreadable),
                       static_cast<long long>(read.beyondFile));
        }
        times.push_back(std::move(read.times));
    }
    progress.close();
    platform::qt::QtSettingsStore settings;
    CompareWindow window(paths, std::move(times), settings);
    window.start();
    window.fitToScreen();
    window.show();
    return QApplication::exec();
}
