// What the panel's tests share: demo tracks in a temporary folder and a frame holding the
// skinned panel in English with the real engine.
#pragma once

#include "app/main_frame.h"
#include "key_press.h"
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_slider.h"
#include "testkit/demo_tracks.h"
#include "testkit/memory_settings_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

inline constexpr int kPatienceMs = 20000;

// Demo tracks of field codec frames in a temporary folder.
class DemoTracks {
public:
    std::string make(const char* name, int pictures,
                     testkit::DemoPreset preset = testkit::DemoPreset::Demo) {
        const std::string path = QDir(folder_.path()).filePath(name).toStdString();
        testkit::DemoTrackSpec spec;
        spec.pictures = pictures;
        spec.preset = preset;
        EXPECT_TRUE(testkit::writeDemoTrackFile(spec, path));
        return path;
    }

private:
    QTemporaryDir folder_;
};

// A long demo track of this many frames (of the default demo spec), written once for the whole
// test program and shared by its tests: the viewer only reads tracks. CTest writes them once for
// all the programs it runs, into the folder VIDORIA_SHARED_TRACKS.
inline std::string sharedDemoTrack(int pictures) {
    static DemoTracks tracks;
    static std::map<int, std::string> written;
    auto found = written.find(pictures);
    if (found == written.end()) {
        const std::string name = "shared" + std::to_string(pictures) + ".trk";
        const std::string ready = std::string(VIDORIA_SHARED_TRACKS) + "/" + name;
        found = written
                    .emplace(pictures, std::filesystem::exists(ready)
                                           ? ready
                                           : tracks.make(name.c_str(), pictures))
                    .first;
    }
    return found->second;
}

inline bool engineIdle(CPlayer& player) {
    const PlayerStatus status = player.status();
    return status.continuing == PlayerCode::Nothing && status.queued == 0;
}

// A frame holding the panel in English, which runs the engine on the track; the settings start
// as saved.
struct Viewer {
    explicit Viewer(const std::string& track,
                    CControlPanel::Placement placement = CControlPanel::Placement::OwnWindow,
                    CControlPanel::TrackChooser chooser = {},
                    testkit::MemorySettingsStore saved = {})
        : settings(std::move(saved)) {
        frame = std::make_unique<CMainFrame>(settings, placement, Language::English);
        panel = &frame->panel();
        panel->setTrackChooser(chooser ? std::move(chooser) : [](QWidget*, const std::string&) {
            return std::optional<std::string>();
        });
        frame->setCommandLine(track);
        EXPECT_TRUE(frame->loadFrame());
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
    }

    // Waits until the engine is idle and the display shows the picture at index.
    bool settledAt(int index) {
        return QTest::qWaitFor(
            [&] {
                return engineIdle(panel->player()) && panel->lastPictureInfo().index == index &&
                       panel->player().status().index == index;
            },
            kPatienceMs);
    }
    bool idle() {
        return QTest::qWaitFor([&] { return engineIdle(panel->player()); }, kPatienceMs);
    }
    void click(ControlId id) { QTest::mouseClick(panel->button(id), Qt::LeftButton); }
    CSkinButton& button(ControlId id) { return *panel->button(id); }
    CSkinSlider& slider(ControlId id) { return *panel->slider(id); }
    CLatchButton& latch(ControlId id) { return *static_cast<CLatchButton*>(panel->button(id)); }

    testkit::MemorySettingsStore settings;
    CControlPanel* panel = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

inline bool pushedAndLocked(CSkinButton& button) {
    return button.isDown() && !button.isEnabled() && button.chosenImage() == ButtonImage::Pushed;
}
inline bool released(CSkinButton& button) {
    return !button.isDown() && button.isEnabled();
}
