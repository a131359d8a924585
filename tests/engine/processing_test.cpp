/*
 * Checks picture processing through the player: tone sliders, filter settings, blackboxes, zoom
 * and undo. The slider test uses a player that is never started, so it covers just the stored
 * values. The other tests call the player, wait until it is idle, and then read its status, the
 * shown or exported picture, or the messages posted to the panel. That wait matters, because a
 * request can return before its result is on screen. Tests that change a picture first open a
 * track and turn processing on, which needs a picture.
 */
#include "engine_fixture.h"
#include "text/text.h"

#include <any>
#include <cstring>
#include <mutex>

namespace {

TEST(EngineSliders, PositionsMapToValuesAndBack) {
    CPlayer player; // the values are kept even though nothing runs the commands
    using enum ToneParameter;
    struct Case {
        ToneParameter parameter;
        int position;
        double value;
    };
    // Each scale has its own neutral point: brightness is 0.0 at 500 and contrast at 200.
    // Brightness is (position - 500) / 500, so 0 gives -1.0 and 1000 gives 1.0.
    for (const Case& c :
         {Case{Brightness, 500, 0.0}, Case{Contrast, 200, 0.0}, Case{Gamma, 1000, 4.0},
          Case{Brightness, 0, -1.0}, Case{Brightness, 1000, 1.0}, Case{Contrast, 0, -1.0},
          Case{Gamma, 600, 2.0}}) {
        const int index = static_cast<int>(c.parameter);
        player.setTone(c.parameter, c.position);
        EXPECT_NEAR(player.toneValue(c.parameter), c.value, 1e-9) << index << c.position;
        // Truncation may take the position back one below where floating point lands short.
        EXPECT_NEAR(player.tonePosition(c.parameter), c.position, 1) << index;
    }
    player.setTone(ToneParameter::Brightness, 750);
    // 750 lies halfway between neutral 500 and the end at 1000, hence 0.5.
    EXPECT_NEAR(player.toneValue(static_cast<ToneParameter>(7)), 0.5,
                1e-9); // any other index reads brightness
    player.setFilterStrength(250);
    EXPECT_EQ(player.filterStrengthPosition(), 250);
    EXPECT_EQ(player.filterStrengthPercent(), 25);
    player.setFilterKind(FilterStage::Highpass1);
    EXPECT_EQ(player.filterKind(), FilterStage::Highpass1);
    player.resetAdjustments();
    EXPECT_EQ(player.toneValue(ToneParameter::Brightness), 0.0);
    EXPECT_EQ(player.tonePosition(ToneParameter::Contrast), 200);
    EXPECT_EQ(player.filterKind(), FilterStage::NoFilter);
    EXPECT_EQ(player.filterStrengthPosition(), 0);
}

// The green channel of a pixel.
int greenAt(const testkit::ClientPicture& picture, int x, int y) {
    // Green is bits 8 to 15, so 0x606060 gives 0x60, or 96.
    return static_cast<int>((picture.colourAt(x, y) >> 8) & 0xFF);
}

TEST_F(EngineTest, ProcessingOnAndOffWhilePlaying) {
    // 200 equal pictures keep the track from running out early, and make the green value
    // comparable whichever picture playing stopped at.
    const std::vector<TrackPicture> pictures(200, TrackPicture{0, solidJpeg(0x606060)});
    openAndShowFirst(writeTrack(200, pictures));
    const int original = greenAt(video.picture(), 64, 32);
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_POSITION, 3));

    ASSERT_TRUE(player.setProcessing(true));
    // Read without waiting for idle: playing must have ended by the time setProcessing returns.
    PlayerStatus s = player.status();
    EXPECT_EQ(s.continuing, PlayerCode::Nothing); // playing stopped
    EXPECT_TRUE(s.processing);
    ASSERT_TRUE(player.setTone(ToneParameter::Brightness, 900)); // brightness +0.8
    waitIdle();
    EXPECT_GT(greenAt(video.picture(), 64, 32), original + 40);
    EXPECT_GE(player.undoSteps(), 1); // the pending change counts

    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(player.setProcessing(false));
    s = waitIdle();
    EXPECT_FALSE(s.processing);
    EXPECT_TRUE(s.hasPicture);
    EXPECT_NEAR(greenAt(video.picture(), 64, 32), original, 2);
    EXPECT_EQ(player.toneValue(ToneParameter::Brightness), 0.0);
}

TEST_F(EngineTest, ProcessingCannotStartWithoutAPicture) {
    EXPECT_FALSE(player.setProcessing(true));
    EXPECT_FALSE(player.status().processing);
}

TEST_F(EngineTest, BlackboxBlackensTheChosenPartOfTheShownPicture) {
    openAndShowFirst(writeTrack(3));
    video.resizeClient(640, 320); // ten times the 64 x 32 picture
    ASSERT_TRUE(player.setProcessing(true));
    ASSERT_TRUE(player.blackbox({0, 0, 320, 160})); // the top left quarter
    waitIdle();
    const testkit::ClientPicture picture = video.picture();
    // Ten client pixels make one picture pixel, so the box covers columns 0 to 31 and rows 0 to
    // 15. Client (100, 50) is pixel (10, 5), inside; x 360 is column 36 and y 200 is row 20, both
    // outside.
    EXPECT_EQ(picture.colourAt(100, 50), 0u);
    EXPECT_EQ(picture.colourAt(300, 140), 0u);
    EXPECT_NE(picture.colourAt(360, 50), 0u);  // right of it
    EXPECT_NE(picture.colourAt(100, 200), 0u); // below it
    EXPECT_EQ(player.undoSteps(), 1);
}

struct Progress {
    int current;
    int total;
    bool operator==(const Progress&) const = default;
};

TEST_F(EngineTest, UndoReplaysTheRemainingStepsWithProgressThenResets) {
    // The observer and the checks below share notices and text, so both take this lock.
    std::mutex mutex;
    std::vector<Progress> notices;
    std::string text;
    panel.setPostObserver([&](const platform::PostedMessage& m) {
        // wParam 1 marks a progress notice. The test must come before the cast, which throws if
        // the payload is another type.
        if (m.message == UM_PICTUREINFO && m.wParam == 1) {
            const auto& notice = std::any_cast<const UndoNotice&>(m.payload);
            std::lock_guard<std::mutex> guard(mutex);
            notices.push_back({notice.current, notice.total});
            text = notice.text;
        }
    });
    openAndShowFirst(writeTrack(3));
    video.resizeClient(640, 320);
    ASSERT_TRUE(player.setProcessing(true));
    ASSERT_TRUE(player.request(PanelButton::Grey));            // step 1
    ASSERT_TRUE(player.blackbox({0, 0, 100, 100}));            // step 2
    ASSERT_TRUE(player.setTone(ToneParameter::Contrast, 600)); //
    // A tone change stays pending until Apply turns it into a step of its own.
    ASSERT_TRUE(player.request(PanelButton::Apply));           // step 3: the contrast
    ASSERT_TRUE(player.blackbox({300, 200, 400, 300}));        // step 4
    ASSERT_TRUE(player.zoomAt(true, 320, 160));
    EXPECT_EQ(waitIdle().zoomLevel, 1);
    // Zooming adds no step, so the count stays at four.
    ASSERT_EQ(player.undoSteps(), 4);

    // Empties the list so that the fixed indexes below count from the undo.
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::Undo));
    ASSERT_TRUE(waitForMessage(UM_UNDODONE));
    const PlayerStatus s = waitIdle();
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Undoing one of four steps leaves three to replay: one notice before the first, then one
        // after each.
        EXPECT_EQ(notices, (std::vector<Progress>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
        EXPECT_EQ(text, lookupText("gfx-undo"));
    }
    // Progress first, then the end of the undo, then the step's picture info.
    const std::vector<platform::PostedMessage> all = panel.messages();
    ASSERT_GE(all.size(), 6u);
    EXPECT_EQ(all[4].message, UM_UNDODONE);
    EXPECT_EQ(all[5].message, UM_PICTUREINFO);
    EXPECT_EQ(all[5].wParam, 0u);

    EXPECT_EQ(player.undoSteps(), 3);
    EXPECT_EQ(s.zoomLevel, 0);
    // The contrast step is still among the three kept, yet its slider is back at neutral.
    EXPECT_EQ(player.toneValue(ToneParameter::Contrast), 0.0);
    EXPECT_EQ(player.filterKind(), FilterStage::NoFilter);

    // Undo all takes every step back without progress reports.
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::UndoAll));
    ASSERT_TRUE(waitForMessage(UM_UNDODONE));
    waitIdle();
    EXPECT_EQ(player.undoSteps(), 0);
    for (const platform::PostedMessage& m : panel.messages()) {
        EXPECT_FALSE(m.message == UM_PICTUREINFO && m.wParam == 1);
    }
}

TEST_F(EngineTest, ABlackboxDraggedPastTheWindowReachesThePictureEdgeWhileZoomed) {
    openAndShowFirst(writeTrack(3));
    video.resizeClient(640, 320);
    ASSERT_TRUE(player.setProcessing(true));
    ASSERT_TRUE(player.zoomAt(true, 320, 160));         // 51 x 25 pixels of the 64 x 32 picture
    ASSERT_TRUE(player.blackbox({320, 100, 900, 700})); // from the middle past the bottom right
    waitIdle();
    ASSERT_TRUE(player.exportSource([](const ExportPicture& picture) {
        const auto black = [&](int x, int y) {
            // Three bytes per pixel and no row padding: at width 64 a row takes 192 bytes.
            const uint8_t* p = picture.pixels + y * picture.header.width * 3 + x * 3;
            return p[0] == 0 && p[1] == 0 && p[2] == 0;
        };
        // Rows count from the bottom: the dragged corner lies beyond the right and bottom edges.
        EXPECT_TRUE(black(63, 0));
        EXPECT_TRUE(black(63, picture.source.top));
        EXPECT_TRUE(black(picture.source.right - 1, 0));
        // The top left corner is outside the box and shows that the rest of the picture was kept.
        EXPECT_FALSE(black(0, 31));
    }));
}

} // namespace
