// The compare window: two to four tracks on one clock, side by side (two) or as a 2 x 2 grid
// (three or four). Each tile shows the picture the synchronisation model names for its track
// at the master time, decoded by the tile's own engine; the bar below drives the master clock:
// first and last, single steps to the next or previous picture time of any track, playing
// both ways at the recording's pace times the chosen speed, a position slider over the master
// time and a search by date and time.
#pragma once

#include "app/compare_tile.h"
#include "platform/settings_store.h"
#include "sync/sync_model.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CompareWindow final : public QWidget {
public:
    // The tracks with their picture times, in the order given (two to four). The offsets of
    // the same set of tracks come back from the settings store (which must outlive the
    // window), and every change of an offset is stored there.
    CompareWindow(const std::vector<std::string>& paths, std::vector<tracksync::PictureTimes> times,
                  platform::SettingsStore& settings, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // Starts every tile's engine and shows the first master time; false when a track cannot
    // be opened (its reader has said why).
    bool start();
    // Sizes the window so that each tile's picture is 696 x 576, shrunk to fit the screen.
    void fitToScreen();

    void toFirst();
    void toLast();
    void stepForward();
    void stepBack();
    void play(bool forward);
    void stop();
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

    const tracksync::SyncModel& model() const { return model_; }
    size_t tileCount() const { return tiles_.size(); }
    const CompareTile& tile(size_t index) const { return *tiles_[index]; }
    QString masterText() const { return master_->text(); }

private:
    // The tiles, two to a row.
    QGridLayout* makeGrid();
    // The controls of the master clock.
    QHBoxLayout* makeBar();
    QAction* addControl(const char* symbol, const char* tipKey, QKeySequence key,
                        std::function<void()> run);
    double speed() const;
    // To the next (previous) master time at which some tile shows another frame.
    void step(bool forward);
    void tick();
    // Shows the model's master time in every tile and in the bar.
    void refresh();

    std::vector<std::string> paths_;
    platform::SettingsStore& settings_;
    tracksync::SyncModel model_;
    std::vector<CompareTile*> tiles_; // owned by the grid
    QLabel* master_;
    QComboBox* speed_;
    QSlider* position_;     // the master time between the first and last master time
    QDateTimeEdit* search_; // the master time by date and time
    QTimer timer_;
    std::optional<tracksync::PlayClock> clock_;
    std::string exportPath_; // the last export's file, proposed again
};

// Reads the picture times of the tracks (showing progress), then opens the compare window and
// runs the event loop; the exit status.
int runCompare(const std::vector<std::string>& paths);
