/*
 * Keeps a grid of tiles, the control panel and a playback timer in step with one SyncModel.
 * Commands from the panel, the tiles and the menu change the model and then call refresh, which
 * passes its state on to the tiles and the panel. Moving the master time by hand ends playback
 * first; during playback, tick advances the model from a clock until its end is reached. After
 * construction, start has to be called to set the tiles' engines going. The printed or exported
 * sheet is taken from what the tiles show, the video from a copy of the model.
 */
#include "app/compare_window.h"

#include "app/compare_offsets.h"
#include "app/compare_video.h"
#include "app/export_dialog.h"
#include "app/picture_print.h"

#include "base/log.h"
#include "base/time_stamp.h"
#include "panel/qt/control_panel.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/qt/ansi_text.h"
#include "text/text.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The picture area of a tile at full scale; fitToScreen only ever shrinks from it.
constexpr int kTileWidth = 696;
constexpr int kTileHeight = 576;
// Sets how often playback is brought up to date, not its speed: tick passes the current tick count
// along with the clock.
constexpr int kPlayTickMs = 15;

QString text(const char* key) {
    return platform::qt::fromAnsi(lookupText(key));
}

} // namespace

// Paths and times must be in the same order, as one index stands for a track in the paths, the
// model and the tiles.
CompareWindow::CompareWindow(const std::vector<std::string>& paths,
                             std::vector<tracksync::PictureTimes> times,
                             platform::SettingsStore& settings, QWidget* parent)
    : QWidget(parent), paths_(paths), settings_(settings), model_(std::move(times)) {
    // Restored before the tiles are made, so the refresh at the end already shows the pictures
    // that belong to the saved offsets.
    const std::vector<int64_t> offsets = loadCompareOffsets(settings_, paths_);
    for (size_t i = 0; i < offsets.size(); ++i) {
        model_.setOffset(i, offsets[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(makeGrid(), 1);
    // The panel lays itself out below the grid, in the skin's pixels, on a strip of the
    // skin's edge colour (the tiles keep the window's colours).
    auto* strip = new QWidget(this);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    panel_ = new CControlPanel(CControlPanel::Placement::InsideFrame, chosenLanguage(), strip);
    // A failure here does not stop the window from being built: refresh then leaves the panel out,
    // and start returns false.
    panelReady_ = panel_->createClockPanel(*strip, settings_, *this);
    if (!panelReady_) {
        logMessage("compare: the control panel could not be made.\n");
    }
    panel_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in the panel's coordinates, so it is the panel that must map it to the
    // screen.
    connect(panel_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { makeMenu()->exec(panel_->mapToGlobal(at)); });
    connect(panel_, &CControlPanel::exportRequested, this, [this] { exportSheet(); });
    connect(panel_, &CControlPanel::printRequested, this, [this] { printSheet(); });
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

// Fills two columns row by row: tile 3 goes to row 1, column 1. The window is the tiles' parent
// and deletes them; tiles_ only points to them, in track order.
QGridLayout* CompareWindow::makeGrid() {
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (size_t i = 0; i < paths_.size(); ++i) {
        auto* tile = new CompareTile(paths_[i], this);
        connect(tile, &CompareTile::offsetTyped, this,
                [this, i](int64_t offsetMs) { setOffset(i, offsetMs); });
        connect(tile, &CompareTile::alignRequested, this, [this, i] {
            // Without an aligned offset for this track the request has no effect.
            if (const std::optional<int64_t> aligned = model_.alignedOffset(i)) {
                setOffset(i, *aligned);
            }
        });
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
        tiles_.push_back(tile);
    }
    return grid;
}

// Built anew for each opening, so the video entry reflects the present state: it is enabled only
// if the tracks have a picture and no export is running.
std::unique_ptr<QMenu> CompareWindow::makeMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->addAction(text("menu-search"), this, [this] { panel_->command(ControlId::Search); });
    menu->addAction(text("menu-export"), this, [this] { exportSheet(); });
    menu->addAction(text("menu-print"), this, [this] { printSheet(); });
    menu->addAction(text("menu-video"), this, [this] { exportVideo(); })
        ->setEnabled(model_.firstMaster().has_value() && videoRun_.isNull());
    return menu;
}

void CompareWindow::contextMenuEvent(QContextMenuEvent* event) {
    makeMenu()->exec(event->globalPos());
}

CompareWindow::~CompareWindow() = default;

bool CompareWindow::start() {
    bool started = panelReady_;
    for (CompareTile* tile : tiles_) {
        // The tile's start stands on the left so that it is called even after an earlier failure;
        // the other way round, one bad track would keep all later tiles from starting.
        started = tile->start() && started;
    }
    model_.toFirst();
    refresh();
    return started;
}

// Needs at least one tile. One tile takes a single cell, two stand side by side, three or four
// take two rows.
void CompareWindow::fitToScreen() {
    const int columns = tiles_.size() > 1 ? 2 : 1;
    const int rows = tiles_.size() > 2 ? 2 : 1;
    // Around the pictures: each tile's frame and caption line, the panel below the grid.
    const int aroundWidth = columns * 8;
    const int aroundHeight = rows * (tiles_.front()->captionHeight() + 8) + panel_->height() + 12;
    double shrink = 1.0;
    if (const QScreen* screen = this->screen()) {
        // The pictures shrink together and keep their shape.
        const QSize room = screen->availableGeometry().size() * 0.95;
        // With four tiles, 1824x1026 of room and 126 pixels needed around the height, the width
        // would allow 1.30 and the height 900/1152 = 0.78. The smaller factor wins, and 1.0 caps
        // it on large screens.
        shrink =
            std::min({1.0, static_cast<double>(room.width() - aroundWidth) / (columns * kTileWidth),
                      static_cast<double>(room.height() - aroundHeight) / (rows * kTileHeight)});
    }
    resize(static_cast<int>(columns * kTileWidth * shrink) + aroundWidth,
           static_cast<int>(rows * kTileHeight * shrink) + aroundHeight);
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

void CompareWindow::step(bool forward) {
    stop();
    tracksync::stepFrame(model_, forward);
    refresh();
}

// Starts from the present master time, so calling it during playback changes speed or direction
// without a jump. Backward play is a negative speed.
void CompareWindow::play(bool forward, double speed) {
    clock_.emplace(model_.master(), platform::tickMs(), forward ? speed : -speed);
    timer_.start();
}

void CompareWindow::stop() {
    clock_.reset();
    timer_.stop();
}

// Unlike stop, this also tells the panel. It serves the cases where the window itself ends
// playback: before a dialog, and when tick has reached the end.
void CompareWindow::halt() {
    stop();
    panel_->playbackStopped();
}

void CompareWindow::moveToFraction(double fraction) {
    const std::optional<int64_t> first = model_.firstMaster();
    const std::optional<int64_t> last = model_.lastMaster();
    if (first && last) {
        // 0 is the first master time and 1 the last: between 1000 and 5000, a fraction of 0.25
        // gives 2000.
        setMaster(*first + static_cast<int64_t>(
                               std::llround(static_cast<double>(*last - *first) * fraction)));
    }
}

// On false, when the tracks have no pictures, both arguments are left untouched.
bool CompareWindow::masterRange(CalendarTime& first, CalendarTime& last) const {
    const std::optional<int64_t> from = model_.firstMaster();
    const std::optional<int64_t> to = model_.lastMaster();
    if (!from || !to) {
        return false;
    }
    first = TimeStamp(*from * 1000).toLocal();
    last = TimeStamp(*to * 1000).toLocal();
    return true;
}

void CompareWindow::moveToLocalTime(const SearchRequest& moment) {
    TimeStamp chosen;
    // A moment that cannot be converted changes nothing, and a running playback goes on.
    if (chosen.setLocal(moment.day, moment.month, moment.year, moment.hour, moment.minute,
                        moment.second, 0, false)) {
        setMaster(chosen.toMs());
    }
}

void CompareWindow::setMaster(int64_t masterMs) {
    stop();
    model_.setMaster(masterMs);
    refresh();
}

// Does not stop playback, so a track can be shifted while it runs. The offsets of all tracks are
// saved together, since they are stored for the whole set of paths.
void CompareWindow::setOffset(size_t track, int64_t offsetMs) {
    model_.setOffset(track, offsetMs);
    std::vector<int64_t> offsets;
    for (size_t i = 0; i < model_.trackCount(); ++i) {
        offsets.push_back(model_.offset(i));
    }
    saveCompareOffsets(settings_, paths_, offsets);
    refresh();
}

QString CompareWindow::masterText() const {
    return platform::qt::fromAnsi(masterTimeHeading(model_.master()));
}

// Takes what the tiles show at this moment, which is why the export and print commands halt
// playback first.
QImage CompareWindow::sheet() {
    std::vector<SheetTile> parts;
    for (CompareTile* tile : tiles_) {
        parts.push_back(tile->sheetPart());
    }
    return composeCompareSheet(parts, masterText());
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
    halt();
    // Has to be matched by the call with false below, which is reached whether or not a path was
    // chosen.
    panel_->exportDialogOpen(true);
    if (const std::optional<std::string> path = askExportPath(this, exportPath_)) {
        // Remembered before the sheet is written, so the next dialog gets this path even if
        // writing fails.
        exportPath_ = *path;
        exportSheetTo(*path);
    }
    panel_->exportDialogOpen(false);
}

void CompareWindow::printSheet() {
    halt();
    QPrinter printer(QPrinter::HighResolution);
    if (askPrinter(printer, this)) {
        printer.setDocName(windowTitle());
        if (!printCompareSheet(printer, sheet())) {
            showPrinterError();
        }
    }
}

void CompareWindow::exportVideo() {
    halt();
    // One export at a time: the pointer becomes null again when the run is gone.
    if (videoRun_.isNull()) {
        videoRun_ = startCompareVideoExport(this, paths_, model_, videoPath_);
    }
}

void CompareWindow::tick() {
    if (!clock_) {
        return;
    }
    const bool goesOn = tracksync::advancePlay(model_, *clock_, platform::tickMs());
    // Comes before the halt, so that the last position reached is still shown.
    refresh();
    if (!goesOn) {
        halt();
    }
}

// Called after every change of the model. The tiles are updated even when the panel could not be
// made.
void CompareWindow::refresh() {
    for (size_t i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setOffset(model_.offset(i));
        tiles_[i]->showPicture(model_.shown(i), model_.differenceMs(i));
    }
    if (!panelReady_) {
        return;
    }
    const std::optional<int64_t> first = model_.firstMaster();
    const std::optional<int64_t> last = model_.lastMaster();
    // At least 1, so that tracks with a single moment do not divide by zero. The fraction below is
    // the reverse of moveToFraction: master 2000 between 1000 and 5000 gives 0.25.
    const double span =
        first && last ? static_cast<double>(std::max<int64_t>(*last - *first, 1)) : 1.0;
    const double fraction = first ? static_cast<double>(model_.master() - *first) / span : 0.0;
    panel_->showMasterTime(model_.master(), fraction, model_.trackCount());
}
