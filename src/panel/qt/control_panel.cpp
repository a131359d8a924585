#include "panel/qt/control_panel.h"

#include "base/log.h"
#include "panel/dock_position.h"
#include "panel/filter_latches.h"
#include "panel/panel_layout.h"
#include "panel/panel_skin.h"
#include "panel/qt/about_box.h"
#include "panel/qt/camera_filter_dialog.h"
#include "panel/qt/dropped_track.h"
#include "panel/qt/panel_keys.h"
#include "panel/qt/panel_menu.h"
#include "panel/qt/recent_tracks.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/shortcuts_dialog.h"
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_qimage.h"
#include "panel/qt/skin_slider.h"
#include "panel/qt/timeline_window.h"
#include "panel/qt/window_placement.h"
#include "platform/message_box.h"
#include "platform/path_status.h"
#include "platform/qt/ansi_text.h"
#include "platform/qt/local_path.h"
#include "platform/resources.h"
#include "platform/settings_store.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace layout = panel_layout;

namespace {

constexpr int kFirst = 101, kFastBackward = 102, kPlayBackward = 103, kStepBackward = 104,
              kStop = 105, kStepForward = 106, kPlay = 107, kFastForward = 108, kLast = 109,
              kEject = 110, kPictureSize = 112, kExport = 113, kFieldView = 114, kPrint = 126,
              kSearch = 127, kCameraFilter = 128, kEnterProcessing = 129, kGrey = 130, kUndo = 131,
              kUndoAll = 132, kLeaveProcessing = 133, kApplyChanges = 134, kFirstFilter = 139,
              kLastFilter = 142, kTool = 143;
constexpr int kPositionSlider = 123, kDelaySlider = 124, kScaleSlider = 125, kStrengthSlider = 135,
              kBrightnessSlider = 136, kContrastSlider = 137, kGammaSlider = 138;
// A tool tip text fits the platform's 80-character request buffer with its terminator.
constexpr size_t kToolTipChars = 79;
// The panel's tips come quickly, stay long and follow the mouse from control to control.
constexpr int kToolTipDelayMs = 250;
constexpr int kToolTipShownMs = 38528;

class PanelToolTipStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return kToolTipDelayMs;
        case SH_ToolTip_FallAsleepDelay:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    }
};

const QRect kDisplayRect(layout::kDisplayLeft, layout::kDisplayTop,
                         layout::kDisplayRight - layout::kDisplayLeft,
                         layout::kDisplayBottom - layout::kDisplayTop);
const QRect kCaptionRect(layout::kCaptionLeft, layout::kCaptionTop,
                         layout::kCaptionRight - layout::kCaptionLeft,
                         layout::kCaptionBottom - layout::kCaptionTop);

const layout::ButtonSpec* buttonSpec(int id) {
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        if (spec.id == id) {
            return &spec;
        }
    }
    return nullptr;
}

// printf into a Windows-1252 text, then across into the toolkit.
[[gnu::format(printf, 1, 2)]] QString formatted(const char* format, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return platform::qt::fromAnsi(text);
}

void copyRect(QImage& target, const QImage& source, const QRect& area) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), source, area);
}

} // namespace

CControlPanel::CControlPanel(Placement placement, Language language)
    : placement_(placement), language_(language),
      toolTipStyle_(std::make_unique<PanelToolTipStyle>()), display_(language) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The panel is rarely the active window (the video window is); its tips show anyway.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    trackChooser_ = &CControlPanel::chooseTrackFile;
    messages_.setHandler([this](const platform::PostedMessage& message) { received(message); });
}

CControlPanel::~CControlPanel() {
    if (owner_ != nullptr && placement_ == Placement::OwnWindow) {
        savePlacement();
    }
    // The controls go before the style they use.
    for (const auto& [id, button] : buttons_) {
        delete button;
    }
    for (const auto& [id, slider] : sliders_) {
        delete slider;
    }
}

CControlPanel::Placement CControlPanel::defaultPlacement() {
    return QGuiApplication::platformName() == QLatin1String("wayland") ? Placement::InsideFrame
                                                                       : Placement::OwnWindow;
}

void CControlPanel::setInitialTrackPath(std::string path) {
    initialPath_ = std::move(path);
}

bool CControlPanel::createPanel(QWidget& frame, platform::Window& videoWindow,
                                platform::SettingsStore& settings) {
    owner_ = &frame;
    settings_ = &settings;
    pristine_ = SkinImage::fromBitmap(platform::findBitmap(layout::kSkinBitmap));
    logMessage("createPanel.\n");
    if (!pristine_) {
        return false;
    }
    if (placement_ == Placement::OwnWindow) {
        // A caption-less window owned by the frame, centred directly below it.
        setParent(&frame, Qt::Tool | Qt::FramelessWindowHint);
        // The program ends when the video window closes; the panel window does not keep it.
        setAttribute(Qt::WA_QuitOnClose, false);
        const QRect owner = frame.frameGeometry();
        setGeometry(owner.left() + (owner.width() - pristine_->width) / 2,
                    owner.top() + owner.height(), pristine_->width, pristine_->height);
        restored_ = restorePlacement();
        // Shown once the owner is on screen (see eventFilter).
        frame.installEventFilter(this);
    } else {
        setParent(&frame);
        setFixedSize(pristine_->width, pristine_->height);
        auto* frameLayout = qobject_cast<QBoxLayout*>(frame.layout());
        if (frameLayout == nullptr) {
            return false;
        }
        frameLayout->addWidget(this, 0, Qt::AlignHCenter);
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
    // Without a working engine the panel still runs; its requests then do nothing.
    player_.startPlayer(&videoWindow, &messages_);
    setPanel(kPlayback);
    chooseFirstTrack_ = initialPath_.empty();
    if (placement_ == Placement::InsideFrame) {
        showPanel();
    }
    if (!chooseFirstTrack_) {
        openTrackAndRange(initialPath_);
    }
    logMessage("createPanel OK.\n");
    return true;
}

void CControlPanel::showPanel() {
    show();
    if (chooseFirstTrack_) {
        // The open dialog comes up as soon as the event loop runs, over the shown panel.
        chooseFirstTrack_ = false;
        QMetaObject::invokeMethod(
            this, [this] { command(kEject); }, Qt::QueuedConnection);
    }
}

bool CControlPanel::eventFilter(QObject* watched, QEvent* event) {
    // A window manager keeps an owned window above its owner, and minimises it with the owner,
    // only when the owner was already its window when the owned one came: the panel is shown
    // after the video window's first exposure, not before. Until then the moves and resizes
    // of the first show are no user's, and a restored placement stays as it was saved.
    if (watched == owner_ && event->type() == QEvent::Show && owner_->windowHandle() != nullptr) {
        owner_->removeEventFilter(this);
        owner_->windowHandle()->installEventFilter(this);
    } else if (owner_ != nullptr && watched == owner_->windowHandle() &&
               event->type() == QEvent::Expose && owner_->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        ownerShown_ = true;
        // Now with the window manager's frame, if it has one.
        if (!restored_) {
            redock();
        }
        showPanel();
    }
    return QWidget::eventFilter(watched, event);
}

bool CControlPanel::createControls() {
    auto makeButton = [this](const layout::ButtonSpec& spec) {
        const QRect place(spec.x, layout::kButtonY, layout::kButtonSize, layout::kButtonSize);
        CSkinButton* button = spec.kind == layout::ButtonKind::Latch
                                  ? new CLatchButton(this, place, spec.id)
                                  : new CSkinButton(this, place, spec.id);
        const bool loaded = button->loadImages(spec.normal, spec.pushed, 0, spec.disabled);
        button->setToolTipSource([this](int id) { return buttonToolTip(id); });
        button->setToolTipDuration(kToolTipShownMs);
        button->setStyle(toolTipStyle_.get());
        connect(button, &QAbstractButton::clicked, this, [this, id = spec.id] { command(id); });
        buttons_[spec.id] = button;
        return loaded;
    };
    auto makeSlider = [this](const layout::SliderSpec& spec) {
        auto* slider = new CSkinSlider(this, spec.id);
        if (!slider->create(spec.x, layout::kSliderY, spec.track, layout::kThumbBitmap,
                            &background_,
                            [this](int id, SliderNotice notice) { sliderNotice(id, notice); })) {
            return false;
        }
        slider->setRange(spec.min, spec.max);
        slider->setPos(spec.initial);
        slider->setToolTipDuration(kToolTipShownMs);
        slider->setStyle(toolTipStyle_.get());
        sliders_[spec.id] = slider;
        return true;
    };
    bool complete = true;
    // The playback row, the display, the playback sliders, then the processing controls.
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        if (spec.mode != layout::Mode::Processing) {
            complete &= makeButton(spec);
        }
    }
    if (!display_.setup()) {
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

void CControlPanel::setPanel(int mode) {
    QElapsedTimer elapsed;
    elapsed.start();
    if (!pristine_) {
        return;
    }
    working_ = *pristine_;
    display_.resetShown();
    const bool processing = mode == kProcessing;
    for (const layout::ButtonSpec& spec : layout::buttons()) {
        if (spec.mode != layout::Mode::Always) {
            buttons_.at(spec.id)->setVisible(layout::shownIn(spec.mode, processing));
        }
    }
    for (const layout::SliderSpec& spec : layout::sliders()) {
        sliders_.at(spec.id)->setVisible(layout::shownIn(spec.mode, processing));
    }
    drawSkinTexts(working_, processing, display_, language_);
    skin_ = toQImage(working_);
    background_ = skin_.copy();
    logMessage("SetPanel needed: %" PRId64 " ms\n", static_cast<int64_t>(elapsed.elapsed()));
    panelMode_ = mode;
    update();
}

// ---- commands

void CControlPanel::command(int id) {
    switch (id) {
    case kFirst:
    case kStepBackward:
    case kStop:
    case kStepForward:
    case kLast:
        releaseDirectionButtons();
        playMode_ = 0;
        request(id);
        break;
    case kFastBackward:
    case kFastForward:
        releaseDirectionButtons();
        playMode_ = id;
        request(id);
        break;
    case kPlayBackward:
    case kPlay:
        runDirection(id);
        break;
    case kEject:
        openTrackCommand();
        break;
    case kPictureSize:
    case kGrey:
    case kUndo:
    case kUndoAll:
        request(id);
        break;
    case kExport:
        if (pictureOutput_.exportPicture) {
            pictureOutput_.exportPicture();
        }
        break;
    case kFieldView:
        fieldView_ = !fieldView_;
        request(kFieldView);
        if (playMode_ != 0) {
            request(playMode_);
        }
        static_cast<CLatchButton*>(buttons_.at(kFieldView))->setLatched(fieldView_);
        break;
    case kPrint:
        if (pictureOutput_.printPicture) {
            pictureOutput_.printPicture();
        }
        break;
    case kSearch: {
        const int count = player_.pictureCount();
        if (count > 0) {
            requestSearch(this, player_, count, player_.firstPictureTime().value_or(CalendarTime{}),
                          player_.lastPictureTime().value_or(CalendarTime{}));
        }
        break;
    }
    case kCameraFilter:
        if (player_.pictureCount() > 0) {
            requestCameraFilter(this, player_);
        }
        break;
    case kEnterProcessing:
        enterProcessing();
        break;
    case kLeaveProcessing:
        setPanel(kPlayback);
        player_.setProcessing(false);
        break;
    case kApplyChanges:
        request(static_cast<int>(PanelButton::Apply));
        player_.resetAdjustments();
        refreshProcessingControls();
        break;
    case kTool: {
        auto* tool = static_cast<CLatchButton*>(buttons_.at(kTool));
        zoomTool_ = !tool->latched();
        tool->setLatched(zoomTool_);
        break;
    }
    default:
        if (id >= kFirstFilter && id <= kLastFilter) {
            selectFilterKind(id - kFirstFilter);
        }
        break;
    }
}

void CControlPanel::releaseDirectionButtons() {
    for (const int id : {kPlay, kPlayBackward}) {
        CSkinButton* button = buttons_.at(id);
        button->setEnabled(true);
        button->setDown(false);
    }
}

void CControlPanel::runDirection(int id) {
    // The running direction's button is disabled and shown pushed, so it keeps its pushed look.
    CSkinButton* running = buttons_.at(id);
    CSkinButton* other = buttons_.at(id == kPlay ? kPlayBackward : kPlay);
    other->setEnabled(true);
    other->setDown(false);
    running->setEnabled(false);
    running->setDown(true);
    playMode_ = id;
    request(id);
}

void CControlPanel::playbackStopped() {
    releaseDirectionButtons();
    playMode_ = 0;
}

void CControlPanel::exportDialogOpen(bool open) {
    CSkinButton* exportButton = buttons_.at(kExport);
    exportButton->setEnabled(!open);
    exportButton->setDown(open);
}

std::optional<std::string> CControlPanel::chooseTrackFile(QWidget* parent,
                                                          const std::string& initial) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!initial.empty()) {
        dialog.selectFile(platform::qt::displayedPath(initial));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return platform::qt::pathFromToolkit(dialog.selectedFiles().front());
}

void CControlPanel::openTrackCommand() {
    request(kStop);
    releaseDirectionButtons();
    CSkinButton* eject = buttons_.at(kEject);
    eject->setEnabled(false);
    eject->setDown(true);
    const std::optional<std::string> chosen = trackChooser_(this, initialPath_);
    if (chosen) {
        startNewTrack(*chosen);
    }
    eject->setEnabled(true);
    eject->setDown(false);
    playMode_ = 0;
}

bool CControlPanel::canOpenTrack() const {
    return commandAvailable(kEject);
}

void CControlPanel::openTrack(const std::string& path) {
    if (!canOpenTrack()) {
        return;
    }
    request(kStop);
    releaseDirectionButtons();
    startNewTrack(path);
    playMode_ = 0;
}

void CControlPanel::startNewTrack(const std::string& path) {
    // A new track starts in frame view.
    if (fieldView_) {
        fieldView_ = false;
        static_cast<CLatchButton*>(buttons_.at(kFieldView))->setLatched(false);
        request(kFieldView);
    }
    initialPath_ = path;
    openTrackAndRange(initialPath_);
}

void CControlPanel::openTrackAndRange(const std::string& path) {
    // A track that cannot be opened has been reported by the reader.
    if (!player_.openTrack(path)) {
        initialPath_.clear();
    } else if (settings_ != nullptr) {
        rememberTrack(*settings_, platform::absolutePath(path));
    }
    if (timeline_ != nullptr) {
        timeline_->trackChanged();
    }
    request(kFirst);
    sliders_.at(kPositionSlider)->setRange(0, player_.pictureCount() - 1);
    update(kCaptionRect);
    if (hashProgress_ == nullptr) {
        hashProgress_ = new QTimer(this);
        connect(hashProgress_, &QTimer::timeout, this, [this] {
            update(kCaptionRect);
            if (player_.trackHash().state != TrackHashJob::State::Running) {
                hashProgress_->stop();
            }
        });
    }
    hashProgress_->start(250);
}

void CControlPanel::enterProcessing() {
    command(kStop);
    if (!player_.setProcessing(true)) {
        platform::showMessageBox(lookupTextIn("this", language_),
                                 lookupTextIn("gfxinit-error", language_),
                                 platform::MessageIcon::Error);
        return;
    }
    refreshProcessingControls();
    setPanel(kProcessing);
}

void CControlPanel::selectFilterKind(int kind) {
    std::array<bool, FilterLatches::kButtons> latched{};
    for (int i = 0; i < FilterLatches::kButtons; ++i) {
        latched[static_cast<size_t>(i)] =
            static_cast<CLatchButton*>(buttons_.at(kFirstFilter + i))->latched();
    }
    const FilterLatches chosen = chooseFilterLatches(latched, kind);
    for (int i = 0; i < FilterLatches::kButtons; ++i) {
        static_cast<CLatchButton*>(buttons_.at(kFirstFilter + i))
            ->setLatched(chosen.latched[static_cast<size_t>(i)]);
    }
    player_.setFilterKind(static_cast<FilterKind>(chosen.kind));
}

void CControlPanel::refreshProcessingControls() {
    sliders_.at(kBrightnessSlider)->setPos(player_.tonePosition(ToneParameter::Brightness));
    sliders_.at(kContrastSlider)->setPos(player_.tonePosition(ToneParameter::Contrast));
    sliders_.at(kGammaSlider)->setPos(player_.tonePosition(ToneParameter::Gamma));
    sliders_.at(kStrengthSlider)->setPos(player_.filterStrengthPosition());
    const FilterKind kind = player_.filterKind();
    selectFilterKind(FilterLatches::kNoFilter);
    selectFilterKind(kind);
}

// ---- sliders

void CControlPanel::sliderNotice(int id, SliderNotice notice) {
    CSkinSlider* slider = sliders_.at(id);
    const int value = slider->getPos();
    const bool moved = notice == SliderNotice::Moved;
    const bool released = notice == SliderNotice::Released;
    auto text = [this](const char* key) { return lookupTextIn(key, language_); };
    switch (id) {
    case kPositionSlider:
        if (moved) {
            player_.gotoPicture(value);
            setSliderTip(id, formatted("%s %d", text("Bild Nr.:"), value));
        } else if (released && playMode_ != 0) {
            request(playMode_);
        }
        break;
    case kDelaySlider:
        if (moved) {
            player_.setDelay(1000 - value);
        }
        setSliderTip(id, formatted("%s %d", text("Delay"), 1000 - value));
        break;
    case kScaleSlider:
        if (moved) {
            player_.setScale(value);
        } else if (released && playMode_ != 0) {
            request(playMode_);
        }
        setSliderTip(id, formatted("%s %d", text("Skalierung"), value));
        break;
    case kStrengthSlider:
        if (moved) {
            player_.setFilterStrength(value);
            setSliderTip(id,
                         formatted("%s %d %%", text("Filter"), player_.filterStrengthPercent()));
        }
        break;
    case kBrightnessSlider:
    case kContrastSlider:
    case kGammaSlider:
        if (moved) {
            static constexpr const char* kKeys[] = {"Helligkeit", "Kontrast", "Gamma"};
            const auto parameter = static_cast<ToneParameter>(id - kBrightnessSlider);
            player_.setTone(parameter, value);
            setSliderTip(id, formatted("%s %.03f", text(kKeys[id - kBrightnessSlider]),
                                       player_.toneValue(parameter)));
        }
        break;
    default:
        break;
    }
}

void CControlPanel::setSliderTip(int id, const QString& text) {
    sliderTips_[id] = text;
    CSkinSlider* slider = sliders_.at(id);
    slider->setToolTip(text);
    // The tip follows the value while the mouse is on the slider (during a drag, too).
    if (slider->underMouse() || slider->isDragging()) {
        QToolTip::showText(QCursor::pos(), text, slider, {}, kToolTipShownMs);
    }
}

QString CControlPanel::sliderToolTip(int id) const {
    const auto found = sliderTips_.find(id);
    return found != sliderTips_.end() ? found->second : QString();
}

QString CControlPanel::buttonToolTip(int id) {
    const layout::ButtonSpec* spec = buttonSpec(id);
    if (spec == nullptr) {
        return {};
    }
    std::string text = lookupTextIn(spec->tipKey, language_);
    if (id == kUndo || id == kUndoAll) {
        const int steps = player_.undoSteps();
        char line[128];
        std::snprintf(line, sizeof line, "%s (%d %s)", text.c_str(), steps,
                      lookupTextIn(steps == 1 ? "gfx-stufe" : "gfx-stufen", language_));
        text = line;
    }
    if (text.size() > kToolTipChars) {
        text.resize(kToolTipChars);
    }
    return platform::qt::fromAnsi(text);
}

// ---- engine messages

void CControlPanel::received(const platform::PostedMessage& message) {
    switch (message.message) {
    case UM_PICTUREINFO:
        if (message.wParam == 0) {
            if (const auto* info = std::any_cast<PictureInfo>(&message.payload)) {
                lastInfo_ = *info;
                if (display_.showPictureInfo(*info)) {
                    repaintDisplay();
                }
            }
        } else if (message.wParam == 1) {
            if (const auto* notice = std::any_cast<UndoNotice>(&message.payload)) {
                const std::string_view label(notice->text,
                                             strnlen(notice->text, sizeof notice->text));
                if (display_.showProgress(notice->current, notice->total, label)) {
                    repaintDisplay();
                }
            }
        }
        break;
    case UM_BOUNDARY:
    case UM_PLAYSTOPPED:
        releaseDirectionButtons();
        playMode_ = 0;
        break;
    case UM_POSITION:
        if (!sliders_.at(kPositionSlider)->isDragging()) {
            sliders_.at(kPositionSlider)->setPos(static_cast<int>(message.lParam));
        }
        if (timeline_ != nullptr) {
            timeline_->showPosition(static_cast<int32_t>(message.lParam));
        }
        break;
    case UM_SEARCHDONE:
        if (playMode_ != 0) {
            request(playMode_);
        }
        break;
    case UM_UNDODONE:
        refreshProcessingControls();
        break;
    default:
        break;
    }
}

void CControlPanel::repaintDisplay() {
    // Only the display's rectangle; the paint copies the display into the skin first.
    update(kDisplayRect);
}

// ---- frame and video view

void CControlPanel::zoomAbout(int x, int y, bool zoomOut) {
    if (panelMode_ != kPlayback) {
        player_.zoomAt(!zoomOut, x, y);
    }
}

void CControlPanel::blackbox(const platform::Rect& rectangle) {
    player_.blackbox(rectangle);
}

bool CControlPanel::request(int buttonId) {
    return player_.request(static_cast<PanelButton>(buttonId));
}

bool CControlPanel::commandAvailable(int id) const {
    const layout::ButtonSpec* spec = buttonSpec(id);
    const CSkinButton* shown = button(id);
    return spec != nullptr && shown != nullptr &&
           layout::shownIn(spec->mode, panelMode_ == kProcessing) && shown->isEnabled();
}

bool CControlPanel::handleKey(const QKeyEvent& event) {
    const Shortcut* shortcut = findShortcut(event.key(), event.modifiers());
    if (shortcut == nullptr) {
        return false;
    }
    switch (shortcut->action) {
    case KeyAction::Button:
        if (!commandAvailable(shortcut->button)) {
            return false;
        }
        command(shortcut->button);
        return true;
    case KeyAction::PlayOrStop:
        if (panelMode_ != kPlayback) {
            return false;
        }
        if (!event.isAutoRepeat()) {
            command(playMode_ != 0 ? kStop : kPlay);
        }
        return true;
    case KeyAction::FullScreen:
        if (owner_ != nullptr) {
            owner_->setWindowState(owner_->windowState() ^ Qt::WindowFullScreen);
        }
        return true;
    case KeyAction::Close:
        if (owner_ != nullptr) {
            owner_->close();
        }
        return true;
    case KeyAction::Help:
        showShortcuts();
        return true;
    case KeyAction::Timeline:
        showTimeline();
        return true;
    }
    return false;
}

bool CControlPanel::canExportVideo() {
    return videoExport_ && !initialPath_.empty() && player_.pictureCount() > 0;
}

void CControlPanel::exportVideo() {
    if (canExportVideo()) {
        videoExport_();
    }
}

std::vector<std::string> CControlPanel::recentTracks() const {
    return settings_ != nullptr ? ::recentTracks(*settings_) : std::vector<std::string>{};
}

// The list and the About box are centred on the video window: they are taller than the panel,
// which sits at the bottom of the screen.
void CControlPanel::showShortcuts() {
    CShortcutsDlg dialog(owner_ != nullptr ? owner_ : this, language_);
    dialog.exec();
}

void CControlPanel::showTimeline() {
    if (timeline_ == nullptr) {
        // A click shows its picture as the position slider does: playing goes on from there.
        timeline_ = new CTimelineWindow(
            this, language_, player_.trackIndex(), [this] { player_.indexTrack(); },
            [this](int32_t position) {
                player_.gotoPicture(position);
                if (playMode_ != 0) {
                    request(playMode_);
                }
            },
            [this](const QKeyEvent& event) { return handleKey(event); });
        timeline_->showPosition(player_.status().index);
    }
    timeline_->show();
    timeline_->raise();
    timeline_->activateWindow();
}

void CControlPanel::showAbout() {
    ::showAbout(owner_ != nullptr ? owner_ : this, language_);
}

void CControlPanel::redock() {
    if (owner_ == nullptr || placement_ != Placement::OwnWindow || !ownerShown_) {
        return;
    }
    const auto edges = [](const QRect& rect) {
        return platform::Rect{rect.left(), rect.top(), rect.left() + rect.width(),
                              rect.top() + rect.height()};
    };
    const QScreen* screen = owner_->screen();
    const DockPoint docked =
        dockedPosition(edges(owner_->frameGeometry()), width(), height(),
                       screen != nullptr ? edges(screen->availableGeometry()) : platform::Rect{});
    move(docked.x, docked.y);
}

bool CControlPanel::restorePlacement() {
    // A rectangle off every screen, or too small to hold a control, is not restored: the panel
    // stays docked below the frame.
    const std::optional<CheckedRect> saved = checkedRect(
        readEdges(*settings_, platform::Setting::PanelXPos), screenAreas(), primaryScreenArea());
    if (saved && saved->onScreen) {
        setGeometry(saved->rect);
        return true;
    }
    return false;
}

void CControlPanel::savePlacement() {
    // Saved only as it would be restored.
    const QRect placed = frameGeometry();
    const std::optional<CheckedRect> usable =
        checkedRect(edgesOf(placed), screenAreas(), primaryScreenArea());
    if (usable && usable->onScreen) {
        writeEdges(*settings_, platform::Setting::PanelXPos, placed);
    }
}

// ---- the window itself

QString CControlPanel::caption() const {
    QString text = QStringLiteral("Vidoria");
    if (!initialPath_.empty()) {
        const QString path = platform::qt::displayedPath(initialPath_);
        text += QStringLiteral(" \u00B7 ") + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    // A large track takes a while to hash: the caption shows how far it got.
    constexpr uint64_t kLargeTrackBytes = uint64_t{64} << 20;
    const TrackHashJob::Status hash = player_.trackHash();
    if (hash.state == TrackHashJob::State::Running && hash.total >= kLargeTrackBytes) {
        text += QStringLiteral(" \u00B7 SHA-256 %1 %").arg(hash.done * 100 / hash.total);
    }
    return text;
}

void CControlPanel::paintEvent(QPaintEvent* event) {
    if (background_.isNull()) {
        return;
    }
    // The display and the caption become part of the skin picture, which the sliders copy
    // their backdrop from.
    const std::span<const uint8_t> picture = display_.picture();
    for (int row = 0; row < CInfoDisplay::kHeight; ++row) {
        std::memcpy(background_.scanLine(layout::kDisplayTop + row) + layout::kDisplayLeft * 3,
                    picture.data() + CInfoDisplay::kRowBytes * static_cast<size_t>(row),
                    CInfoDisplay::kRowBytes);
    }
    if (!captionFont_) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(8);
        font.setWeight(QFont::Normal);
        font.setItalic(true);
        captionFont_ = font;
    }
    {
        // The caption is drawn afresh on the skin's own pixels, so smoothed edges never build
        // up over repeated paints.
        copyRect(background_, skin_, kCaptionRect);
        QPainter painter(&background_);
        painter.setFont(*captionFont_);
        painter.setPen(Qt::black);
        painter.setClipRect(kCaptionRect);
        painter.drawText(kCaptionRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         caption());
    }
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), background_, event->rect());
}

void CControlPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && placement_ == Placement::OwnWindow) {
        // The panel has no caption: it is dragged by its own surface.
        dragAnchor_ = event->position().toPoint();
        draggingPanel_ = true;
    }
}

void CControlPanel::mouseMoveEvent(QMouseEvent* event) {
    if (draggingPanel_) {
        move(frameGeometry().topLeft() + (event->position().toPoint() - dragAnchor_));
    }
}

void CControlPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        draggingPanel_ = false;
    }
}

void CControlPanel::wheelEvent(QWheelEvent* event) {
    // The wheel has no function on the panel.
    event->accept();
}

void CControlPanel::closeEvent(QCloseEvent* event) {
    // Closing the panel closes the video window, which ends the program. Once the video window
    // is closed, the program's quitting closes every window: the panel then agrees, or the
    // quit would be cancelled and the program would keep running with the panel alone.
    if (owner_ != nullptr && owner_->isVisible()) {
        event->ignore();
        owner_->close();
    }
}

void CControlPanel::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}

void CControlPanel::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = makePanelMenu(*this);
    menu->exec(event->globalPos());
}

void CControlPanel::dragEnterEvent(QDragEnterEvent* event) {
    if (canOpenTrack() && droppedTrack(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void CControlPanel::dropEvent(QDropEvent* event) {
    const std::optional<std::string> track = droppedTrack(event->mimeData());
    if (track && canOpenTrack()) {
        event->acceptProposedAction();
        openTrack(*track);
    }
}

CSkinButton* CControlPanel::button(int id) const {
    const auto found = buttons_.find(id);
    return found != buttons_.end() ? found->second : nullptr;
}

CSkinSlider* CControlPanel::slider(int id) const {
    const auto found = sliders_.find(id);
    return found != sliders_.end() ? found->second : nullptr;
}
