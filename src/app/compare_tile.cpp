#include "app/compare_tile.h"

#include "app/picture_print.h"
#include "base/time_stamp.h"
#include "platform/qt/ansi_text.h"
#include "sync/sync_model.h"
#include "text/text.h"
#include "track/local_track_access.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The picture area of a tile at first start, before the window is shrunk to fit the screen.
constexpr int kTileWidth = 696;
constexpr int kTileHeight = 576;

} // namespace

CompareTile::CompareTile(std::string path, QWidget* parent)
    : QFrame(parent), path_(std::move(path)),
      fileName_(QFileInfo(QString::fromStdString(path_)).fileName()) {
    setFrameShape(QFrame::StyledPanel);
    auto* pictures = new QWidget(this);
    stack_ = new QStackedLayout(pictures);
    surface_.setMinimumSize(160, 120);
    surface_.resize(kTileWidth, kTileHeight);
    noPicture_.setText(platform::qt::fromAnsi(lookupText("cmp-nopicture")));
    noPicture_.setAlignment(Qt::AlignCenter);
    noPicture_.setAutoFillBackground(true);
    QPalette dark = noPicture_.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::lightGray);
    noPicture_.setPalette(dark);
    stack_->addWidget(&surface_);
    stack_->addWidget(&noPicture_);
    stack_->setCurrentWidget(&noPicture_);

    caption_.setTextInteractionFlags(Qt::TextSelectableByMouse);
    offset_.setDecimals(0);
    offset_.setRange(-static_cast<double>(tracksync::kMaxOffsetMs),
                     static_cast<double>(tracksync::kMaxOffsetMs));
    offset_.setSuffix(QStringLiteral(" ms"));
    offset_.setPrefix(platform::qt::fromAnsi(lookupText("cmp-offset")) + QLatin1Char(' '));
    offset_.setKeyboardTracking(false);
    // Until the box is clicked, the arrow keys step the master clock instead of its cursor.
    offset_.setFocusPolicy(Qt::ClickFocus);
    align_.setText(platform::qt::fromAnsi(lookupText("cmp-align")));

    auto* controls = new QHBoxLayout;
    controls->addWidget(&caption_, 1);
    controls->addWidget(&offset_);
    controls->addWidget(&align_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pictures, 1);
    layout->addLayout(controls);

    connect(&offset_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        Q_EMIT offsetTyped(static_cast<int64_t>(std::llround(value)));
    });
    connect(&align_, &QPushButton::clicked, this, &CompareTile::alignRequested);
    connect(&messages_, &EngineMessages::pictureShown, this, [this](const PictureInfo& info) {
        info_ = info;
        updateCaption();
    });
    connect(&surface_, &platform::qt::VideoSurface::clientResized, this, [this] {
        if (started_) {
            player_.request(PanelButton::Repaint);
        }
    });
    updateCaption();
}

CompareTile::~CompareTile() {
    // Nothing is drawn into the surface or posted to the tile from here on.
    player_.stopPlayer();
}

bool CompareTile::start() {
    started_ = player_.startPlayer(&surface_, &messages_.postTarget()) && player_.openTrack(path_);
    if (started_) {
        // Frame view, as the main window starts in: the two fields of a frame are joined.
        player_.request(PanelButton::FieldView);
    }
    requested_.reset(); // asked for again at the next showPicture
    return started_;
}

int CompareTile::captionHeight() const {
    return std::max({caption_.sizeHint().height(), offset_.sizeHint().height(),
                     align_.sizeHint().height()}) +
           layout()->spacing();
}

void CompareTile::showPicture(const std::optional<tracksync::PictureTime>& picture,
                              std::optional<int64_t> differenceMs) {
    difference_ = differenceMs;
    const std::optional<int32_t> wanted =
        picture ? std::optional<int32_t>(picture->position) : std::nullopt;
    if (wanted != requested_) {
        requested_ = wanted;
        if (wanted && started_) {
            player_.gotoPicture(*wanted);
        }
    }
    stack_->setCurrentWidget(wanted ? static_cast<QWidget*>(&surface_) : &noPicture_);
    updateCaption();
}

void CompareTile::setOffset(int64_t offsetMs) {
    offsetMs_ = offsetMs;
    const QSignalBlocker quiet(&offset_);
    offset_.setValue(static_cast<double>(offsetMs));
}

std::optional<int32_t> CompareTile::shownPosition() const {
    return info_ && std::strcmp(info_->date, kNoDateText) != 0
               ? std::optional<int32_t>(info_->index)
               : std::nullopt;
}

bool CompareTile::showsRequested() const {
    // A description without a picture (the engine's placeholders, posted for instance by the
    // switch to frame view before the first move) says nothing about the position asked for.
    return requested_ && info_ && info_->index == *requested_ &&
           std::strcmp(info_->date, kNoDateText) != 0;
}

QStringList CompareTile::description() const {
    // The description is the shown picture's only once the engine has moved to the position
    // asked for; until then the tile names the file alone.
    return showsRequested() ? describePicture(fileName_, *info_, difference_)
                            : QStringList{fileName_};
}

void CompareTile::updateCaption() {
    caption_.setText(description().join(QStringLiteral("  |  ")));
}

SheetTile CompareTile::sheetPart() {
    SheetTile part;
    if (!requested_) {
        part.lines << fileName_ << platform::qt::fromAnsi(lookupText("cmp-nopicture"));
        return part;
    }
    // The pixels are taken only while the engine's reader stands, under its lock, on the
    // position the caption names: after quick requests the engine may still hold another
    // position's picture although the caption already names this one. (The lock is
    // recursive, so the picture is copied inside the check.)
    bool otherPicture = false;
    std::optional<QImage> image;
    player_.exportSource([&](const ExportPicture& shown) {
        if (showsRequested() && shown.reader->currentPosition() == *requested_) {
            image = shownPictureImage(player_);
        } else {
            otherPicture = true;
        }
    });
    if (otherPicture || !showsRequested()) {
        // A picture is due here but none of its own is shown: it cannot be read (or the
        // engine has not reached it yet), never "no picture at this time".
        part.lines << fileName_ << platform::qt::fromAnsi(lookupText("cantreadpic"));
        return part;
    }
    // A rejected picture has no pixels: its cell stays black under its own data.
    part.picture = image;
    part.lines = sheetLines(description(), *requested_, offsetMs_);
    return part;
}
