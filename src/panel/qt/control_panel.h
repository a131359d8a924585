// The control panel: a caption-less 624 x 184 window docked below the video window that shows
// the skin with the information display, the bitmap buttons and sliders of its two modes
// (playback and processing) and a caption. It owns the playback engine, turns every button
// and slider into an engine call and mirrors what the engine posts back. Where the window
// system cannot place windows, or when asked, it is laid out inside the video window's frame
// below the picture instead, with the same pixels and behaviour. The viewer's frame holds it,
// gives it the video window and the settings store, and runs its export and print requests.
// Its parts, each a child of the panel: the docking (PanelDocking), the controls' tips
// (ControlTips), the keys of both windows (PanelKeys), the context menu (PanelMenu) and the
// drop target of both windows (TrackDropTarget).
#pragma once

#include "base/picture_info.h"
#include "engine/player.h"
#include "panel/control_id.h"
#include "panel/info_display.h"
#include "panel/qt/engine_messages.h"
#include "panel/skin_control_logic.h"
#include "panel/skin_image.h"
#include "platform/window.h"
#include "text/text.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CTimelineWindow;
class MasterClockControl;

class CLatchButton;
class ControlTips;
class CSkinButton;
class CSkinSlider;
class PanelDocking;
class PanelKeys;

namespace platform {
class SettingsStore;
}

class CControlPanel final : public QWidget {
    Q_OBJECT

public:
    enum class Placement {
        OwnWindow,  // a top-level window of its own, docked below the frame
        InsideFrame // a child of the frame, below the picture area
    };
    // Asks for the track to open, starting at the given path; none when cancelled.
    using TrackChooser =
        std::function<std::optional<std::string>(QWidget* parent, const std::string& initial)>;

    // The skin and controls shown: playing the track, or processing its picture.
    enum class PanelMode { Playback, Processing };

    // Hidden until createPanel places and shows it.
    explicit CControlPanel(Placement placement = defaultPlacement(),
                           Language language = chosenLanguage(), QWidget* parent = nullptr);
    // Stops the engine, then writes the placement of a panel window of its own.
    ~CControlPanel() override;

    // Inside the frame where the window system does not let programs place their windows.
    static Placement defaultPlacement();
    Placement placement() const { return placement_; }

    // Told by the export and print the panel requested: playback was stopped (both play buttons
    // released, no play mode), and the export dialog opened or closed (the export button pushed and
    // locked).
    void playbackStopped();
    void exportDialogOpen(bool open);

    // The track to open first; set before createPanel.
    void setInitialTrackPath(std::string path);
    // Creates the panel below (or inside) owner, starts the engine drawing into videoWindow and
    // opens the first track; the placement is kept in settings. Both must outlive the panel.
    // False when the panel cannot be created.
    bool createPanel(QWidget& owner, platform::VideoWindow& videoWindow,
                     platform::SettingsStore& settings);

    // The panel of a master clock (the compare window): inside owner below its other widgets,
    // without an engine; its playback controls drive clock, which must outlive the panel.
    bool createClockPanel(QWidget& owner, platform::SettingsStore& settings,
                          MasterClockControl& clock);
    // The master clock's time in the display and its place between the first and last master
    // time (0 to 1) on the position slider.
    void showMasterTime(int64_t masterMs, double fraction, size_t tracks);
    // A clock panel has no track of its own: what needs one (the timeline) is not offered.
    bool drivesClock() const { return clock_ != nullptr; }

    // For the frame and the video view.
    bool processingMode() const { return panelMode_ == PanelMode::Processing; }
    bool zoomToolSelected() const { return zoomTool_; }
    // Docks the panel window below the owner again (see PanelDocking::redock).
    void redock();
    // The video window's frame, once the panel was created in it.
    QWidget* owner() const { return owner_; }
    // The button's command does something now: the button is shown in this mode and enabled.
    bool commandAvailable(ControlId id) const;

    // Opens a track as the open dialog does once a file is chosen (stop, frame view, no play
    // mode); dropped files and recent tracks come here. Only while the open button is
    // available.
    bool canOpenTrack() const;
    void openTrack(const std::string& path);
    // The tracks opened last, most recent first.
    std::vector<std::string> recentTracks() const;
    void showShortcuts();
    void showAbout();
    // The context menu's "Export range as video": available with recorded pictures.
    bool canExportVideo();
    void exportVideo();
    // Shows the timeline window of the open track (made at the first call, then raised).
    void showTimeline();
    CTimelineWindow* timelineWindow() const { return timeline_; }

    // Redraws the skin for a mode and shows that mode's controls.
    void setPanel(PanelMode mode);
    // A button's command, as a click on it sends it.
    void command(ControlId id);
    // What the user sees: the caption, the tool tip of a button, the mode's controls.
    QString caption() const;
    QString buttonToolTip(ControlId id);
    QString sliderToolTip(ControlId id) const;

    // Replaces the file dialog of the eject button (tests).
    void setTrackChooser(TrackChooser chooser) { trackChooser_ = std::move(chooser); }
    // The file dialog the eject button runs: no filter, the initial path selected.
    static std::optional<std::string> chooseTrackFile(QWidget* parent, const std::string& initial);

    CPlayer& player() { return player_; }
    Language language() const { return language_; }
    CSkinButton* button(ControlId id) const;
    CSkinSlider* slider(ControlId id) const;
    // The button of what plays on (fast or play, either way), none when nothing does.
    std::optional<ControlId> playMode() const { return playMode_; }
    bool fieldView() const { return fieldView_; }
    const std::string& initialPath() const { return initialPath_; }
    // The picture information the display last took.
    const PictureInfo& lastPictureInfo() const { return lastInfo_; }
    // Where the engine posts its messages; tests post there as the engine does.
    platform::PostTarget& engineMessages() { return messages_.postTarget(); }

    // A click at a pixel of the video window's client area; only in processing mode.
    void zoomAbout(int x, int y, bool zoomOut);
    void blackbox(const platform::Rect& rectangle);

Q_SIGNALS:
    // The export and print buttons were clicked.
    void exportRequested();
    void printRequested();
    // The context menu's export of a range as video was chosen, with a track open.
    void videoExportRequested();
    // The mode or the tool switch changed what the mouse does in the video window.
    void toolsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // createPanel's work; without a video window the engine is not started (a clock panel).
    bool placePanel(QWidget& owner, platform::VideoWindow* videoWindow,
                    platform::SettingsStore& settings);
    bool createControls();
    void showPanel();
    void releaseDirectionButtons();
    void runDirection(ControlId id);
    // Sends the engine again what played before a slider, search or field view interrupted it.
    void resumePlaying();
    void openTrackCommand();
    void startNewTrack(const std::string& path);
    void openTrackAndRange(const std::string& path);
    void enterProcessing();
    void selectFilterKind(int kind);
    void refreshProcessingControls();
    void sliderNotice(ControlId id, SliderNotice notice);
    // What the engine posts: the display, the play buttons, the position slider, a search's
    // end and an undo's.
    void connectEngineMessages();
    void setSliderTip(ControlId id, const QString& text);
    void repaintDisplay();
    // The display's picture and the caption into background_, for the paint that shows them.
    void copyDisplay();
    void drawCaption();
    // A clock panel's commands and sliders (panel_clock), after the panel's own handling.
    void clockCommand(ControlId id);
    void clockSlider(ControlId id, SliderNotice notice);
    void resumeClock();
    double clockSpeed() const;

    const Placement placement_;
    const Language language_;
    QWidget* owner_ = nullptr;
    platform::SettingsStore* settings_ = nullptr;
    PanelDocking* docking_ = nullptr; // the parts, children of the panel
    ControlTips* tips_ = nullptr;
    PanelKeys* keys_ = nullptr;     // made with the controls
    bool chooseFirstTrack_ = false; // the open dialog comes once the panel is shown

    // The skin as loaded, the working copy with the mode's texts (as drawn and as a toolkit
    // image), and the picture painted on screen, into which the display and the caption are
    // copied; the sliders' backdrop.
    std::optional<SkinImage> pristine_;
    SkinImage working_;
    QImage skin_;
    QImage background_;
    std::optional<QString> drawnCaption_; // the caption background_ holds; none after a new skin

    PanelMode panelMode_ = PanelMode::Playback;
    bool zoomTool_ = false;
    std::map<ControlId, CSkinButton*> buttons_; // children, deleted with the panel window
    std::map<ControlId, CSkinSlider*> sliders_;
    std::optional<ControlId> playMode_;
    bool fieldView_ = false;
    CInfoDisplay display_;
    std::optional<QFont> captionFont_;
    // Repaints the caption while the track's SHA-256 runs, which it shows on a large track.
    QTimer* hashProgress_ = nullptr;
    std::string initialPath_;
    CTimelineWindow* timeline_ = nullptr; // a child window, made when first asked for
    PictureInfo lastInfo_;                // the last picture shown, for the printed page
    TrackChooser trackChooser_;
    MasterClockControl* clock_ = nullptr; // a clock panel's clock
    std::string masterTimeText_;          // the master time a clock panel shows
    EngineMessages messages_;
    CPlayer player_;
};
