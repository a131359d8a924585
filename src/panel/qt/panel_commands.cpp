// The control panel's commands: what each button does, with the engine, the play buttons and
// the latches; opening tracks; entering and leaving image processing.
#include "panel/qt/control_panel.h"

#include "panel/filter_latches.h"
#include "panel/panel_layout.h"
#include "panel/qt/camera_filter_dialog.h"
#include "panel/qt/panel_parts.h"
#include "panel/qt/recent_tracks.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_slider.h"
#include "panel/qt/timeline_window.h"
#include "platform/message_box.h"
#include "platform/path_status.h"
#include "platform/qt/local_path.h"

#include <QFileDialog>

namespace layout = panel_layout;

namespace {

// The engine's command behind a button that sends one of its own.
PanelButton engineButton(ControlId id) {
    // Besides clicks, resumePlaying replays playMode_ through this mapping, so an id that can be
    // stored there needs its own case: it would otherwise fall to Repaint and playback would not
    // resume.
    switch (id) {
    case ControlId::First:
        return PanelButton::First;
    case ControlId::FastBackward:
        return PanelButton::FastBackward;
    case ControlId::PlayBackward:
        return PanelButton::PlayBackward;
    case ControlId::StepBackward:
        return PanelButton::StepBackward;
    case ControlId::Stop:
        return PanelButton::Stop;
    case ControlId::StepForward:
        return PanelButton::StepForward;
    case ControlId::Play:
        return PanelButton::Play;
    case ControlId::FastForward:
        return PanelButton::FastForward;
    case ControlId::Last:
        return PanelButton::Last;
    case ControlId::PictureSize:
        return PanelButton::PictureSize;
    case ControlId::FieldView:
        return PanelButton::FieldView;
    case ControlId::Grey:
        return PanelButton::Grey;
    case ControlId::Undo:
        return PanelButton::Undo;
    case ControlId::UndoAll:
        return PanelButton::UndoAll;
    default:
        // Not asked for other controls; a repaint changes nothing.
        return PanelButton::Repaint;
    }
}

} // namespace

// Clicks are not the only callers: the keys and enterProcessing come through here too. It does not
// test whether the control is shown or enabled; commandAvailable answers that beforehand.
void CControlPanel::command(ControlId id) {
    switch (id) {
    case ControlId::First:
    case ControlId::StepBackward:
    case ControlId::Stop:
    case ControlId::StepForward:
    case ControlId::Last:
        releaseDirectionButtons();
        playMode_.reset();
        player_.request(engineButton(id));
        break;
    case ControlId::FastBackward:
    case ControlId::FastForward:
        // Neither direction button stands for fast play, so both are released. The mode is still
        // kept in playMode_, so a switch of the field view resumes fast play and Space stops it.
        releaseDirectionButtons();
        playMode_ = id;
        player_.request(engineButton(id));
        break;
    case ControlId::PlayBackward:
    case ControlId::Play:
        runDirection(id);
        break;
    case ControlId::Eject:
        openTrackCommand();
        break;
    case ControlId::PictureSize:
    case ControlId::Grey:
    case ControlId::Undo:
    case ControlId::UndoAll:
        player_.request(engineButton(id));
        break;
    case ControlId::Export:
        Q_EMIT exportRequested();
        break;
    case ControlId::FieldView:
        // The engine gets the same request for both directions of the switch, so fieldView_ is the
        // panel's record of which view is on and must flip with each request.
        fieldView_ = !fieldView_;
        player_.request(PanelButton::FieldView);
        resumePlaying();
        static_cast<CLatchButton*>(buttons_.at(ControlId::FieldView))->setLatched(fieldView_);
        break;
    case ControlId::Print:
        Q_EMIT printRequested();
        break;
    case ControlId::Search: {
        const int count = player_.pictureCount();
        // Without pictures there is nothing to search. A clock panel's search over the master
        // range is run by clockCommand at the end.
        if (count > 0) {
            requestSearch(this, player_, count, player_.firstPictureTime().value_or(CalendarTime{}),
                          player_.lastPictureTime().value_or(CalendarTime{}));
        }
        break;
    }
    case ControlId::CameraFilter:
        if (player_.pictureCount() > 0) {
            requestCameraFilter(this, player_);
        }
        break;
    case ControlId::EnterProcessing:
        enterProcessing();
        break;
    case ControlId::LeaveProcessing:
        setPanel(PanelMode::Playback);
        player_.setProcessing(false);
        break;
    case ControlId::ApplyChanges:
        // The order matters: after the reset the adjustments to apply would be gone. The refresh
        // comes last because it reads the slider positions and the filter kind back from the
        // player.
        player_.request(PanelButton::Apply);
        player_.resetAdjustments();
        refreshProcessingControls();
        break;
    case ControlId::Tool: {
        auto* tool = static_cast<CLatchButton*>(buttons_.at(ControlId::Tool));
        // The button's latch is what is toggled and zoomTool_ follows it. Both are set before the
        // signal, so its listeners find the new state.
        zoomTool_ = !tool->latched();
        tool->setLatched(zoomTool_);
        Q_EMIT toolsChanged();
        break;
    }
    default:
        if (isFilterButton(id)) {
            selectFilterKind(filterIndex(id));
        }
        break;
    }
    // In a clock panel the same id then drives the master clock, so a command added to the switch
    // above reaches clockCommand as well, whose default case ignores ids it has no use for.
    if (clock_ != nullptr) {
        clockCommand(id);
    }
}

// Undoes the disabling done by runDirection, whichever direction was running. It touches the
// buttons only; setting or clearing playMode_ is left to the caller.
void CControlPanel::releaseDirectionButtons() {
    for (const ControlId id : {ControlId::Play, ControlId::PlayBackward}) {
        CSkinButton* button = buttons_.at(id);
        button->setEnabled(true);
        button->setDown(false);
    }
}

void CControlPanel::runDirection(ControlId id) {
    // The running direction's button is disabled and shown pushed, so it keeps its pushed look.
    CSkinButton* running = buttons_.at(id);
    CSkinButton* other =
        buttons_.at(id == ControlId::Play ? ControlId::PlayBackward : ControlId::Play);
    // Going from Play to PlayBackward frees Play, then locks PlayBackward, so the two are not left
    // disabled together. The disabled button's key goes off with it, as PanelKeys watches the
    // change.
    other->setEnabled(true);
    other->setDown(false);
    running->setEnabled(false);
    running->setDown(true);
    playMode_ = id;
    player_.request(engineButton(id));
}

void CControlPanel::resumePlaying() {
    // An empty playMode_ means nothing plays, so switching the view on a standing picture does not
    // start playback.
    if (playMode_) {
        player_.request(engineButton(*playMode_));
    }
}

// Only the panel's state changes here; no request goes to the engine. With playMode_ cleared, a
// later field view switch cannot start playback again.
void CControlPanel::playbackStopped() {
    releaseDirectionButtons();
    playMode_.reset();
}

void CControlPanel::exportDialogOpen(bool open) {
    CSkinButton* exportButton = buttons_.at(ControlId::Export);
    // While disabled, Export also fails commandAvailable, so its key is off as long as the dialog
    // is open.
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
    // A cancelled dialog and an empty selection give the same result, so a returned value means
    // that a file was chosen.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return platform::qt::pathFromToolkit(dialog.selectedFiles().front());
}

void CControlPanel::openTrackCommand() {
    // Playback stops before the chooser opens and is not resumed after a cancelled choice: the old
    // track stays, and playMode_ is cleared either way.
    player_.request(PanelButton::Stop);
    releaseDirectionButtons();
    CSkinButton* eject = buttons_.at(ControlId::Eject);
    // With Eject disabled canOpenTrack is false, so an openTrack call that arrives while the
    // chooser is open returns without effect.
    eject->setEnabled(false);
    eject->setDown(true);
    const std::optional<std::string> chosen = trackChooser_(this, initialPath_);
    if (chosen) {
        startNewTrack(*chosen);
    }
    eject->setEnabled(true);
    eject->setDown(false);
    playMode_.reset();
}

bool CControlPanel::canOpenTrack() const {
    return commandAvailable(ControlId::Eject);
}

void CControlPanel::openTrack(const std::string& path) {
    // The same condition as for the button, so a clock panel, whose Eject is disabled, takes no
    // track. The caller gets no report of the refusal.
    if (!canOpenTrack()) {
        return;
    }
    player_.request(PanelButton::Stop);
    releaseDirectionButtons();
    startNewTrack(path);
    playMode_.reset();
}

void CControlPanel::startNewTrack(const std::string& path) {
    // A new track starts in frame view.
    if (fieldView_) {
        // The request toggles the view, so it is sent only when field view is on; in frame view it
        // would switch field view on instead.
        fieldView_ = false;
        static_cast<CLatchButton*>(buttons_.at(ControlId::FieldView))->setLatched(false);
        player_.request(PanelButton::FieldView);
    }
    initialPath_ = path;
    openTrackAndRange(initialPath_);
}

void CControlPanel::openTrackAndRange(const std::string& path) {
    // A track that cannot be opened has been reported by the reader.
    if (!player_.openTrack(path)) {
        // startNewTrack passes initialPath_ itself as path, so this clears path too, and it must
        // not be read further down. The empty initialPath_ also makes canExportVideo false.
        initialPath_.clear();
    } else if (settings_ != nullptr) {
        rememberTrack(*settings_, platform::absolutePath(path));
    }
    if (timeline_ != nullptr) {
        timeline_->trackChanged();
    }
    player_.request(PanelButton::First);
    // One position per picture, counted from 0: 500 pictures give the range 0 to 499.
    sliders_.at(ControlId::PositionSlider)->setRange(0, player_.pictureCount() - 1);
    update(panel_parts::kCaptionRect);
    // The timer is made once and reused for later tracks. It looks four times a second and stops
    // itself at the first tick that finds the hash no longer running.
    if (hashProgress_ == nullptr) {
        hashProgress_ = new QTimer(this);
        connect(hashProgress_, &QTimer::timeout, this, [this] {
            // Read before the caption: a hash that ends in between is drawn at the next tick,
            // not left at its last percentage.
            const bool running = player_.trackHash().state == TrackHashJob::State::Running;
            // Only a changed caption is drawn again (a small track's shows no progress).
            if (drawnCaption_ != caption()) {
                update(panel_parts::kCaptionRect);
            }
            if (!running) {
                hashProgress_->stop();
            }
        });
    }
    hashProgress_->start(250);
}

void CControlPanel::enterProcessing() {
    // Playback stops first and stays stopped if processing cannot start; the playback panel then
    // remains.
    command(ControlId::Stop);
    if (!player_.setProcessing(true)) {
        platform::showMessageBox(lookupTextIn("this", language_),
                                 lookupTextIn("gfxinit-error", language_),
                                 platform::MessageIcon::Error);
        return;
    }
    // The controls take the player's values before the panel switches, so it does not come up with
    // old ones.
    refreshProcessingControls();
    setPanel(PanelMode::Processing);
}

void CControlPanel::selectFilterKind(int kind) {
    // The latches are input as well as result: the choice is made from the present ones and the
    // kind asked for, and is written back to all filter buttons before the player gets the
    // resulting kind.
    std::array<bool, FilterLatches::kButtons> latched{};
    for (int i = 0; i < FilterLatches::kButtons; ++i) {
        latched[static_cast<size_t>(i)] =
            static_cast<CLatchButton*>(buttons_.at(filterButton(i)))->latched();
    }
    const FilterLatches chosen = chooseFilterLatches(latched, kind);
    for (int i = 0; i < FilterLatches::kButtons; ++i) {
        static_cast<CLatchButton*>(buttons_.at(filterButton(i)))
            ->setLatched(chosen.latched[static_cast<size_t>(i)]);
    }
    player_.setFilterKind(static_cast<FilterKind>(chosen.kind));
}

void CControlPanel::refreshProcessingControls() {
    sliders_.at(ControlId::BrightnessSlider)
        ->setPos(player_.tonePosition(ToneParameter::Brightness));
    sliders_.at(ControlId::ContrastSlider)->setPos(player_.tonePosition(ToneParameter::Contrast));
    sliders_.at(ControlId::GammaSlider)->setPos(player_.tonePosition(ToneParameter::Gamma));
    sliders_.at(ControlId::StrengthSlider)->setPos(player_.filterStrengthPosition());
    // Read before the latches are cleared: selectFilterKind(kNoFilter) also sets the player's
    // kind, so reading it afterwards would lose the filter in use.
    const FilterKind kind = player_.filterKind();
    selectFilterKind(FilterLatches::kNoFilter);
    selectFilterKind(kind);
}

// The mode is judged from the layout, not from the widget's visibility, so a button counts as
// shown even before its window is on screen.
bool CControlPanel::commandAvailable(ControlId id) const {
    const panel_layout::ButtonSpec* spec = panel_layout::findButton(id);
    const CSkinButton* shown = button(id);
    return spec != nullptr && shown != nullptr &&
           layout::shownIn(spec->mode, panelMode_ == PanelMode::Processing) && shown->isEnabled();
}

bool CControlPanel::canExportVideo() {
    return !initialPath_.empty() && player_.pictureCount() > 0;
}

void CControlPanel::exportVideo() {
    if (canExportVideo()) {
        Q_EMIT videoExportRequested();
    }
}
