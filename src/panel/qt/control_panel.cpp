/*
 * Builds the panel window, switches it between playback and processing, and paints it from a skin
 * picture kept in memory. Placing the panel loads the skin, creates the controls from the layout
 * tables, starts the engine and then sets the playback mode. Engine messages update the display,
 * the position slider and the timeline through signal handlers. Three pictures build on one
 * another: the untouched skin, a copy with the mode's texts, and the background into which the
 * display and caption are copied just before painting.
 */
#include "panel/qt/control_panel.h"

#include "base/log.h"
#include "panel/panel_layout.h"
#include "panel/panel_skin.h"
#include "panel/qt/control_tips.h"
#include "panel/qt/dropped_track.h"
#include "panel/qt/panel_docking.h"
#include "panel/qt/panel_keys.h"
#include "panel/qt/panel_menu.h"
#include "panel/qt/panel_parts.h"
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_qimage.h"
#include "panel/qt/skin_slider.h"
#include "panel/qt/timeline_window.h"
#include "platform/qt/ansi_text.h"
#include "platform/qt/local_path.h"
#include "platform/resources.h"
#include "platform/stretch.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <cinttypes>
#include <cstring>

namespace layout = panel_layout;

namespace {

// Source mode replaces the target's pixels instead of blending with them, so nothing of the old
// content shows through.
void copyRect(QImage& target, const QImage& source, const QRect& area) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), source, area);
}

} // namespace

CControlPanel::CControlPanel(Placement placement, Language language, QWidget* parent)
    : QWidget(parent), placement_(placement), language_(language),
      docking_(new PanelDocking(*this, placement)), tips_(new ControlTips(this)),
      display_(language) {
    // Qt need not erase the area first, since paintEvent covers it with the background picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The panel is rarely the active window (the video window is); its tips show anyway.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Clicking the panel itself does not take the keyboard focus away from another window.
    setFocusPolicy(Qt::NoFocus);
    hide();
    trackChooser_ = &CControlPanel::chooseTrackFile;
    connect(docking_, &PanelDocking::ownerShown, this, &CControlPanel::showPanel);
    new PanelMenu(*this);
    // Connected before any control exists. The position handler looks its slider up with at(),
    // which throws when it is missing, so the engine must start only after createControls has
    // succeeded.
    connectEngineMessages();
}

CControlPanel::~CControlPanel() {
    // Nothing is posted to the panel or drawn into the video window from here on.
    player_.stopPlayer();
    docking_->save();
    // The controls go before the tips' style they use.
    for (const auto& [id, button] : buttons_) {
        delete button;
    }
    for (const auto& [id, slider] : sliders_) {
        delete slider;
    }
}

// Wayland does not let a client place its own top-level windows, so there the panel sits inside
// the frame.
CControlPanel::Placement CControlPanel::defaultPlacement() {
    return QGuiApplication::platformName() == QLatin1String("wayland") ? Placement::InsideFrame
                                                                       : Placement::OwnWindow;
}

void CControlPanel::setInitialTrackPath(std::string path) {
    initialPath_ = std::move(path);
}

bool CControlPanel::createPanel(QWidget& frame, platform::VideoWindow& videoWindow,
                                platform::SettingsStore& settings) {
    // The address is never null here, so this route starts the engine; placePanel with a null
    // video window sets up a panel without one.
    return placePanel(frame, &videoWindow, settings);
}

// The order matters: docking needs the skin's size, setPanel needs all the controls, and a track
// can be opened only once the engine has been started. A missing skin, a failed attach or an
// incomplete set of controls ends the setup with false before the engine starts.
bool CControlPanel::placePanel(QWidget& frame, platform::VideoWindow* videoWindow,
                               platform::SettingsStore& settings) {
    owner_ = &frame;
    settings_ = &settings;
    pristine_ = SkinImage::fromBitmap(platform::findBitmap(layout::kSkinBitmap));
    logMessage("createPanel.\n");
    if (!pristine_) {
        return false;
    }
    if (!docking_->attach(frame, settings, QSize(pristine_->width, pristine_->height))) {
        return false;
    }
    if (placement_ == Placement::InsideFrame) {
        // Beside the panel, the frame continues the skin's edge colour.
        const uint32_t edge = pristine_->colourAt(0, pristine_->height / 2);
        QPalette palette = frame.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(edge));
        frame.setPalette(palette);
        frame.setAutoFillBackground(true);
    }
    if (!createControls()) {
        return false;
    }
    keys_ = new PanelKeys(*this);
    keys_->addTo(*this);
    // The keys and the drop target are attached to the frame as well as the panel, so both work
    // over either window.
    keys_->addTo(frame);
    auto* drops = new TrackDropTarget(*this);
    drops->watch(*this);
    drops->watch(frame);
    // Without a working engine the panel still runs; its requests then do nothing.
    if (videoWindow != nullptr) {
        player_.startPlayer(videoWindow, &messages_.postTarget());
    }
    setPanel(PanelMode::Playback);
    // Without a path from the caller no track is opened here; the flag records that the first one
    // is still to be chosen.
    chooseFirstTrack_ = initialPath_.empty() && videoWindow != nullptr;
    if (placement_ == Placement::InsideFrame) {
        showPanel();
    }
    if (videoWindow != nullptr && !chooseFirstTrack_) {
        openTrackAndRange(initialPath_);
    }
    logMessage("createPanel OK.\n");
    return true;
}

// Creates the controls in the order of the two tables, playback and Always ones first. It carries
// on after a failure, so one missing image does not hide others, and reports the failure in the
// result.
bool CControlPanel::createControls() {
    auto makeButton = [this](const layout::ButtonSpec& spec) {
        const QRect place(spec.x, layout::kButtonY, layout::kButtonSize, layout::kButtonSize);
        CSkinButton* button = spec.kind == layout::ButtonKind::Latch
                                  ? new CLatchButton(this, place, spec.id)
                                  : new CSkinButton(this, place, spec.id);
        const bool loaded = button->loadImages(spec.normal, spec.pushed, 0, spec.disabled);
        connect(button, &CSkinButton::toolTipWanted, this,
                [this, button](ControlId id) { button->setToolTip(buttonToolTip(id)); });
        tips_->take(*button);
        connect(button, &QAbstractButton::clicked, this, [this, id = spec.id] { command(id); });
        // The button is registered even if its images failed to load, whereas a slider that cannot
        // be created is not entered in its map.
        buttons_[spec.id] = button;
        return loaded;
    };
    auto makeSlider = [this](const layout::SliderSpec& spec) {
        auto* slider = new CSkinSlider(this, spec.id);
        // The slider gets the address of the background, not a copy, so it sees the picture that
        // setPanel assigns later.
        if (!slider->create(spec.x, layout::kSliderY, spec.track, layout::kThumbBitmap,
                            &background_)) {
            return false;
        }
        connect(slider, &CSkinSlider::noticed, this, &CControlPanel::sliderNotice);
        slider->setRange(spec.min, spec.max);
        // The range is set before the position so that the starting value is judged against the
        // slider's own limits, such as 999 within 0 ... 1000.
        slider->setPos(spec.initial);
        tips_->take(*slider);
        sliders_[spec.id] = slider;
        return true;
    };
    bool complete = true;
    // The playback row, the display, the playback sliders, then the processing controls.
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        // Testing for "not Processing" takes in the Always controls, which are thus created once,
        // in this first pass.
        if (spec.mode != layout::Mode::Processing) {
            // The operator &= does not short-circuit, so makeButton runs even after an earlier
            // failure.
            complete &= makeButton(spec);
        }
    }
    if (!display_.setup()) {
        // Missing fonts are only logged: the panel still opens, with blank fields in the display.
        logMessage("createPanel: the display's fonts are incomplete.\n");
    }
    for (const layout::SliderSpec& spec : layout::sliders()) {
        if (spec.mode != layout::Mode::Processing) {
            complete &= makeSlider(spec);
        }
    }
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        if (spec.mode == layout::Mode::Processing) {
            complete &= makeButton(spec);
        }
    }
    for (const layout::SliderSpec& spec : layout::sliders()) {
        if (spec.mode == layout::Mode::Processing) {
            complete &= makeSlider(spec);
        }
    }
    return complete;
}

// Rebuilds the pictures from the untouched skin and switches the controls' visibility. It relies
// on every table row having its control, as at() throws otherwise.
void CControlPanel::setPanel(PanelMode mode) {
    QElapsedTimer elapsed;
    elapsed.start();
    if (!pristine_) {
        return;
    }
    // Starting from a fresh copy removes the labels of the previous mode.
    working_ = *pristine_;
    // The next picture record is then drawn even if it equals the last one.
    display_.resetShown();
    const bool processing = mode == PanelMode::Processing;
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        if (spec.mode != layout::Mode::Always) {
            buttons_.at(spec.id)->setVisible(layout::shownIn(spec.mode, processing));
        }
    }
    for (const layout::SliderSpec& spec : layout::sliders()) {
        sliders_.at(spec.id)->setVisible(layout::shownIn(spec.mode, processing));
    }
    drawSkinTexts(working_, processing, display_, language_);
    // skin_ keeps the mode's clean picture for restoring the caption's area, while background_
    // collects what is drawn on top. Qt images share their pixels until one is written to, so
    // drawing into background_ leaves skin_ unchanged.
    skin_ = toQImage(working_);
    background_ = skin_.convertToFormat(QImage::Format_RGB32);
    // The new background holds no caption, so the remembered text must not suppress the next
    // drawing.
    drawnCaption_.reset();
    logMessage("SetPanel needed: %" PRId64 " ms\n", static_cast<int64_t>(elapsed.elapsed()));
    panelMode_ = mode;
    update();
    Q_EMIT toolsChanged();
}

void CControlPanel::connectEngineMessages() {
    connect(&messages_, &EngineMessages::pictureShown, this, [this](const PictureInfo& info) {
        // The record is kept even when the display finds nothing new to draw, since some of its
        // fields are not compared.
        lastInfo_ = info;
        if (display_.showPictureInfo(info)) {
            repaintDisplay();
        }
    });
    connect(&messages_, &EngineMessages::undoProgress, this, [this](const UndoNotice& notice) {
        // The length is bounded by the field's size, so a text that fills it without a closing
        // zero is not read past its end.
        const std::string_view label(notice.text, strnlen(notice.text, sizeof notice.text));
        if (display_.showProgress(notice.current, notice.total, label)) {
            repaintDisplay();
        }
    });
    connect(&messages_, &EngineMessages::boundaryReached, this, &CControlPanel::playbackStopped);
    connect(&messages_, &EngineMessages::playStopped, this, &CControlPanel::playbackStopped);
    connect(&messages_, &EngineMessages::positionChanged, this, [this](int index) {
        CSkinSlider* position = sliders_.at(ControlId::PositionSlider);
        // While the user drags the thumb, playback must not pull it away; the timeline still
        // follows.
        if (!position->isDragging()) {
            position->setPos(index);
        }
        if (timeline_ != nullptr) {
            timeline_->showPosition(index);
        }
    });
    connect(&messages_, &EngineMessages::searchDone, this, &CControlPanel::resumePlaying);
    connect(&messages_, &EngineMessages::undoDone, this, &CControlPanel::refreshProcessingControls);
}

void CControlPanel::repaintDisplay() {
    // Only the display's rectangle; the paint copies the display into the skin first.
    update(panel_parts::kDisplayRect);
}

void CControlPanel::zoomAbout(int x, int y, bool zoomOut) {
    // Zooming about a point applies to processing only; in playback the request is dropped. The
    // player's flag means zooming in, hence the negation.
    if (panelMode_ != PanelMode::Playback) {
        player_.zoomAt(!zoomOut, x, y);
    }
}

void CControlPanel::blackbox(const platform::Rect& rectangle) {
    player_.blackbox(rectangle);
}

QString CControlPanel::caption() const {
    QString text = QStringLiteral("Vidoria");
    if (!initialPath_.empty()) {
        const QString path = platform::qt::displayedPath(initialPath_);
        // Keeps what follows the last slash. Without a slash lastIndexOf gives -1, so mid(0)
        // returns the whole path.
        text += QStringLiteral(" \u00B7 ") + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    // A large track takes a while to hash: the caption shows how far it got.
    constexpr uint64_t kLargeTrackBytes = uint64_t{64} << 20;
    const TrackHashJob::Status hash = player_.trackHash();
    // The size limit also keeps the total above zero for the division below. With 50 of 200
    // million bytes done, the caption shows 25 %.
    if (hash.state == TrackHashJob::State::Running && hash.total >= kLargeTrackBytes) {
        text += QStringLiteral(" \u00B7 SHA-256 %1 %").arg(hash.done * 100 / hash.total);
    }
    return text;
}

// Brings the background up to date for the exposed area, then copies just that area to the window.
void CControlPanel::paintEvent(QPaintEvent* event) {
    if (background_.isNull()) {
        return;
    }
    // The display and the caption become part of the skin picture, which the sliders copy
    // their backdrop from; each only when this paint shows it (a picture's step repaints the
    // display alone).
    const QRect painted = event->rect();
    if (painted.intersects(panel_parts::kDisplayRect)) {
        copyDisplay();
    }
    if (painted.intersects(panel_parts::kCaptionRect)) {
        drawCaption();
    }
    QPainter painter(this);
    painter.drawImage(painted.topLeft(), background_, painted);
}

void CControlPanel::copyDisplay() {
    // The display's rows are 24-bit (blue, green, red), top row first; the skin picture is
    // 32-bit like the window's backing store, so painting it is a plain copy. The one-to-one
    // stretch converts them with the row kernel the processor runs best, upside down as the
    // bitmap's rows count from the bottom.
    const std::span<const uint8_t> picture = display_.picture();
    platform::BitmapInfoHeader header;
    header.width = CInfoDisplay::kWidth;
    header.height = CInfoDisplay::kHeight;
    const platform::PixelTarget target{
        background_.bits(), background_.width(), background_.height(),
        static_cast<size_t>(background_.bytesPerLine()), platform::TargetFormat::Rgb32};
    // The target starts at the display's bottom row, 30 + 46 - 1 = 75, and its height of -46 runs
    // upwards to row 30. The first row in memory thus lands at the top.
    platform::stretchDib(target,
                         {layout::kDisplayLeft, layout::kDisplayTop + CInfoDisplay::kHeight - 1,
                          CInfoDisplay::kWidth, -CInfoDisplay::kHeight},
                         {0, 0, CInfoDisplay::kWidth, CInfoDisplay::kHeight}, header,
                         picture.data(), picture.size());
}

void CControlPanel::drawCaption() {
    // The font is made on first use and kept for later captions.
    if (!captionFont_) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(8);
        font.setWeight(QFont::Normal);
        font.setItalic(true);
        captionFont_ = font;
    }
    // The caption is drawn afresh on the skin's own pixels, so smoothed edges never build up;
    // only when its text or the skin changed.
    const QString text = caption();
    // An unchanged caption is still in the background picture; setPanel clears the remembered text
    // when it replaces that picture.
    if (drawnCaption_ && *drawnCaption_ == text) {
        return;
    }
    copyRect(background_, skin_, panel_parts::kCaptionRect);
    QPainter painter(&background_);
    painter.setFont(*captionFont_);
    painter.setPen(Qt::black);
    // A long text is cut at the caption's edge, so it cannot leave pixels outside the area that is
    // restored next time.
    painter.setClipRect(panel_parts::kCaptionRect);
    painter.drawText(panel_parts::kCaptionRect,
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    drawnCaption_ = text;
}

// Gives null for an id without a button, unlike the at() lookups used where the control must
// exist.
CSkinButton* CControlPanel::button(ControlId id) const {
    const auto found = buttons_.find(id);
    return found != buttons_.end() ? found->second : nullptr;
}

// Null likewise when the id belongs to a button or its slider was not created.
CSkinSlider* CControlPanel::slider(ControlId id) const {
    const auto found = sliders_.find(id);
    return found != sliders_.end() ? found->second : nullptr;
}
