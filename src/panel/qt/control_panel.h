// The control panel: a caption-less 624 x 184 window docked below the video window that shows
// the skin with the information display, the bitmap buttons and sliders of its two modes
// (playback and processing) and a caption. It owns the playback engine, turns every button
// and slider into an engine call and mirrors what the engine posts back. Where the window
// system cannot place windows, or when asked, it is laid out inside the video window's frame
// below the picture instead, with the same pixels and behaviour. The viewer shell gives it
// its owner, the video window, the settings store and what export and print do.
#pragma once

#include "base/picture_info.h"
#include "engine/player.h"
#include "panel/info_display.h"
#include "panel/skin_control_logic.h"
#include "panel/skin_image.h"
#include "platform/qt/message_window.h"
#include "platform/window.h"
#include "text/text.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CTimelineWindow;

class CLatchButton;
class CSkinButton;
class CSkinSlider;
class QKeyEvent;
class QStyle;

namespace platform {
class SettingsStore;
}

class CControlPanel final : public QWidget {
public:
    enum class Placement {
        OwnWindow,  // a top-level window of its own, docked below the frame
        InsideFrame // a child of the frame, below the picture area
    };
    // Asks for the track to open, starting at the given path; none when cancelled.
    using TrackChooser =
        std::function<std::optional<std::string>(QWidget* parent, const std::string& initial)>;

    static constexpr int kPlayback = 0;
    static constexpr int kProcessing = 1;

    explicit CControlPanel(Placement placement = defaultPlacement(),
                           Language language = chosenLanguage());
    // Writes the placement of a panel window of its own; the engine stops before the windows go.
    ~CControlPanel() override;

    // Inside the frame where the window system does not let programs place their windows.
    static Placement defaultPlacement();
    Placement placement() const { return placement_; }

    // What the export (113) and print (126) buttons run; without them the buttons do nothing.
    struct PictureOutput {
        std::function<void()> exportPicture;
        std::function<void()> printPicture;
    };
    void setPictureOutput(PictureOutput output) { pictureOutput_ = std::move(output); }
    // What the context menu's export of a range as video runs; without it the entry is off.
    void setVideoExport(std::function<void()> run) { videoExport_ = std::move(run); }
    // Told by the picture output: playback was stopped (both play buttons released, no play
    // mode), and the export dialog opened or closed (the export button pushed and locked).
    void playbackStopped();
    void exportDialogOpen(bool open);

    // The track to open first; set before createPanel.
    void setInitialTrackPath(std::string path);
    // Creates the panel below (or inside) owner, starts the engine drawing into videoWindow and
    // opens the first track; the placement is kept in settings. Both must outlive the panel.
    // False when the panel cannot be created.
    bool createPanel(QWidget& owner, platform::Window& videoWindow,
                     platform::SettingsStore& settings);

    // For the frame and the video view.
    int processingMode() const { return panelMode_; }
    bool zoomToolSelected() const { return zoomTool_; }
    // A click at a pixel of the video window's client area; only in processing mode.
    void zoomAbout(int x, int y, bool zoomOut);
    void blackbox(const platform::Rect& rectangle);
    // Moves the panel window centred below the owner's frame, inside the owner's screen. Only
    // once the owner has been on screen: the moves of its first show leave the panel where it
    // was placed.
    void redock();
    bool request(int buttonId);
    // A key pressed in either window: runs what its shortcut stands for (panel_keys) when that
    // works in the current mode, as a click on the button would. An auto-repeated Space is
    // taken and ignored, so holding it does not toggle play on and off. False for keys
    // without a shortcut and shortcuts of the other mode.
    bool handleKey(const QKeyEvent& event);
    // The button's command does something now: the button is shown in this mode and enabled.
    bool commandAvailable(int id) const;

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

    // Redraws the skin for a mode (kPlayback or kProcessing) and shows that mode's controls.
    void setPanel(int mode);
    // A button's command, as a click on it sends it.
    void command(int id);
    // What the user sees: the caption, the tool tip of a button, the mode's controls.
    QString caption() const;
    QString buttonToolTip(int id);
    QString sliderToolTip(int id) const;

    // Replaces the file dialog of command 110 (tests).
    void setTrackChooser(TrackChooser chooser) { trackChooser_ = std::move(chooser); }
    // The file dialog command 110 runs: no filter, the initial path selected.
    static std::optional<std::string> chooseTrackFile(QWidget* parent, const std::string& initial);

    CPlayer& player() { return player_; }
    Language language() const { return language_; }
    CSkinButton* button(int id) const;
    CSkinSlider* slider(int id) const;
    int playMode() const { return playMode_; }
    bool fieldView() const { return fieldView_; }
    const std::string& initialPath() const { return initialPath_; }
    // The picture information the display last took.
    const PictureInfo& lastPictureInfo() const { return lastInfo_; }
    // Where the engine posts its messages; tests post there as the engine does.
    platform::Window& engineMessages() { return messages_; }
    // The skin picture as painted: background, labels, title, display and caption.
    const QImage& backgroundPicture() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Watches the owner for its first exposure.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool createControls();
    void showPanel();
    // True when a saved placement was put back.
    bool restorePlacement();
    void savePlacement();
    void releaseDirectionButtons();
    void runDirection(int id);
    void openTrackCommand();
    void startNewTrack(const std::string& path);
    void openTrackAndRange(const std::string& path);
    void enterProcessing();
    void selectFilterKind(int kind);
    void refreshProcessingControls();
    void sliderNotice(int id, SliderNotice notice);
    void received(const platform::PostedMessage& message);
    void setSliderTip(int id, const QString& text);
    void repaintDisplay();

    const Placement placement_;
    const Language language_;
    QWidget* owner_ = nullptr;
    platform::SettingsStore* settings_ = nullptr;
    std::unique_ptr<QStyle> toolTipStyle_; // the controls' tool tip timing
    QPoint dragAnchor_;
    bool draggingPanel_ = false;
    bool restored_ = false;         // the panel window stands where it was saved
    bool ownerShown_ = false;       // the owner's window has been exposed
    bool chooseFirstTrack_ = false; // the open dialog comes once the panel is shown

    // The skin as loaded, the working copy with the mode's texts (as drawn and as a toolkit
    // image), and the picture painted on screen, into which the display and the caption are
    // copied; the sliders' backdrop.
    std::optional<SkinImage> pristine_;
    SkinImage working_;
    QImage skin_;
    QImage background_;

    int panelMode_ = kPlayback;
    bool zoomTool_ = false;
    std::map<int, CSkinButton*> buttons_; // children, deleted with the panel window
    std::map<int, CSkinSlider*> sliders_;
    std::map<int, QString> sliderTips_;
    int playMode_ = 0;
    bool fieldView_ = false;
    CInfoDisplay display_;
    std::optional<QFont> captionFont_;
    // Repaints the caption while the track's SHA-256 runs, which it shows on a large track.
    QTimer* hashProgress_ = nullptr;
    std::string initialPath_;
    PictureOutput pictureOutput_;
    std::function<void()> videoExport_;
    CTimelineWindow* timeline_ = nullptr; // a child window, made when first asked for
    PictureInfo lastInfo_;                // the last picture shown, for the printed page
    TrackChooser trackChooser_;
    platform::qt::MessageWindow messages_;
    CPlayer player_; // declared last: stops first, while everything it posts to still exists
};
