// The compare window: two to four tracks on one clock, side by side (two) or as a 2 x 2 grid
// (three or four). Each tile shows the picture the synchronisation model names for its track
// at the master time, decoded by the tile's own engine. The skinned control panel below the
// grid drives the master clock: first and last, single steps to the next or previous picture
// time of any track, playing both ways at the recording's pace times the delay slider's
// speed, the position slider over the master time and the search by date and time; its
// export and print buttons take the grid as one picture, and its context menu also exports
// a range of the master clock as one video.
#pragma once

#include "app/compare_tile.h"
#include "panel/qt/master_clock.h"
#include "platform/settings_store.h"
#include "sync/sync_model.h"

#include <QGridLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CControlPanel;
class QMenu;

class CompareWindow final : public QWidget, private MasterClockControl {
public:
    // The tracks with their picture times, in the order given (two to four). The offsets of
    // the same set of tracks come back from the settings store (which must outlive the
    // window), and every change of an offset is stored there.
    CompareWindow(const std::vector<std::string>& paths, std::vector<tracksync::PictureTimes> times,
                  platform::SettingsStore& settings, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // Starts every tile's engine and shows the first master time; false when a track cannot
    // be opened (its reader has said why) or the panel could not be made.
    bool start();
    // Sizes the window so that each tile's picture is 696 x 576, shrunk to fit the screen.
    void fitToScreen();

    bool playing() const { return clock_.has_value(); }
    void setMaster(int64_t masterMs);
    // The track's clock offset, as typed into its tile.
    void setOffset(size_t track, int64_t offsetMs);

    // The grid as one picture with every tile's data; written to a file (false, after saying
    // so in a message box, when it cannot be) or printed on one page.
    QImage sheet();
    bool exportSheetTo(const std::string& path);
    void exportSheet();
    void printSheet();
    // The dialog for a range of the master clock, then its export as one video.
    void exportVideo();

    const tracksync::SyncModel& model() const { return model_; }
    const std::vector<std::string>& paths() const { return paths_; }
    size_t tileCount() const { return tiles_.size(); }
    const CompareTile& tile(size_t index) const { return *tiles_[index]; }
    CControlPanel& panel() { return *panel_; }
    QString masterText() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The master clock, as the panel drives it.
    void toFirst() override;
    void toLast() override;
    void step(bool forward) override;
    void play(bool forward, double speed) override;
    void stop() override;
    void moveToFraction(double fraction) override;
    bool masterRange(CalendarTime& first, CalendarTime& last) const override;
    void moveToLocalTime(const SearchRequest& moment) override;
    void fitPictures() override { fitToScreen(); }

    // The tiles, two to a row.
    QGridLayout* makeGrid();
    std::unique_ptr<QMenu> makeMenu();
    // Stops playing for something else (export, print): the play buttons come up.
    void halt();
    void tick();
    // Shows the model's master time in every tile and on the panel.
    void refresh();

    std::vector<std::string> paths_;
    platform::SettingsStore& settings_;
    tracksync::SyncModel model_;
    std::vector<CompareTile*> tiles_; // owned by the grid
    CControlPanel* panel_;            // a child
    bool panelReady_ = false;
    QTimer timer_;
    std::optional<tracksync::PlayClock> clock_;
    std::string exportPath_; // the last export's file, proposed again
    std::string videoPath_;
    QPointer<QObject> videoRun_; // the running video export, if any
};
