/*
 * Drives the player through its public commands and checks its status, the messages it posts to
 * the panel window and the pixels it draws in the video window. Commands are queued and run on the
 * player's worker, so a test sends a request, waits for a message or for the idle state, and then
 * reads the results. Messages pile up in the recording panel, so tests that count them clear them
 * after the earlier commands have finished. The queue test uses players that were never started,
 * so that commands stay waiting and can be counted.
 */
#include "base/gradient.h"
#include "engine_fixture.h"

#include <any>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

// Whether two colours differ by at most tolerance in every channel (JPEG is lossy).
bool near(uint32_t colour, uint32_t expected, int tolerance = 24) {
    // Compares blue, green and red in turn, as signed numbers so that a difference below zero does
    // not wrap. With a tolerance of 24, a channel of 231 still matches 255 and 230 does not.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((colour >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            return false;
        }
    }
    return true;
}

// Both ends are included: range(1, 4) gives 1, 2, 3, 4. A last below first gives an empty list.
std::vector<intptr_t> range(intptr_t first, intptr_t last) {
    std::vector<intptr_t> values;
    for (intptr_t i = first; i <= last; ++i) {
        values.push_back(i);
    }
    return values;
}

TEST_F(EngineTest, PlaysToTheEndThenReportsTheBoundaryAndIdles) {
    openAndShowFirst(writeTrack(5));
    // Opening has already posted info and position for picture 0; without clearing, the exact
    // count of messages below would be wrong.
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_BOUNDARY));
    const PlayerStatus s = waitIdle();
    EXPECT_EQ(s.index, 4);
    EXPECT_TRUE(s.hasPicture); // the last picture is shown again

    EXPECT_EQ(posted(UM_POSITION), range(1, 4));
    // Four moves and the step that found the end, each with its picture info first.
    const std::vector<platform::PostedMessage> all = panel.messages();
    // Five pairs: entries 0 to 7 are info and position for pictures 1 to 4, entries 8 and 9 the
    // info and the boundary of the step that could not move on.
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all[0].message, UM_PICTUREINFO);
    EXPECT_EQ(all[0].wParam, 0u);
    // The pointer form of any_cast gives null for a payload of another type, so this checks the
    // type without throwing.
    EXPECT_NE(std::any_cast<PictureInfo>(&all[0].payload), nullptr);
    EXPECT_EQ(all[1].message, UM_POSITION);
    EXPECT_EQ(all[8].message, UM_PICTUREINFO);
    EXPECT_EQ(all[9].message, UM_BOUNDARY);

    // The picture fills the window upright: red top left, grey below.
    const platform::ClientPicture picture = video.picture();
    // The samples at x = 10, 64 and 120 fall into the left, middle and right bars of the 128 pixel
    // wide window.
    EXPECT_TRUE(near(picture.colourAt(10, 10), 0xFF0000)) << std::hex << picture.colourAt(10, 10);
    EXPECT_TRUE(near(picture.colourAt(64, 10), 0x00FF00));
    EXPECT_TRUE(near(picture.colourAt(120, 10), 0x0000FF));
    EXPECT_EQ(video.lastStretchMode(), platform::StretchMode::ColourOnColour);
}

TEST_F(EngineTest, PlayingBackwardsStopsAtTheFirstPicture) {
    openAndShowFirst(writeTrack(4));
    ASSERT_TRUE(player.request(PanelButton::Last));
    // Waiting here lets the position message of the jump to picture 3 arrive before the list is
    // cleared; otherwise a 3 could stand before 2, 1, 0.
    EXPECT_EQ(waitIdle().index, 3);
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::PlayBackward));
    ASSERT_TRUE(waitForMessage(UM_BOUNDARY));
    EXPECT_EQ(waitIdle().index, 0);
    EXPECT_EQ(posted(UM_POSITION), (std::vector<intptr_t>{2, 1, 0}));
}

TEST_F(EngineTest, PlayingThatStopsAtAnUnreadablePictureTellsThePanel) {
    std::vector<TrackPicture> pictures(6);
    // The bytes must not be empty, because writeTrack puts the small colour-bar picture in place
    // of an empty one.
    pictures[3].jpeg = testkit::Bytes(200, 0x5A); // no JPEG stream
    openAndShowFirst(writeTrack(6, pictures));
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_PLAYSTOPPED));
    const PlayerStatus s = waitIdle();
    // Playing stays on the unreadable picture instead of skipping it, and that is no boundary
    // since pictures 4 and 5 still follow.
    EXPECT_EQ(s.index, 3);
    EXPECT_FALSE(s.hasPicture);
    EXPECT_TRUE(posted(UM_BOUNDARY).empty());

    // Reaching the end is told as the boundary only.
    panel.clearMessages();
    // A new Play goes on from the unreadable picture 3 and reaches the last one, so the stop
    // before it leaves nothing that blocks playing.
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_BOUNDARY));
    EXPECT_EQ(waitIdle().index, 5);
    EXPECT_TRUE(posted(UM_PLAYSTOPPED).empty());
}

TEST_F(EngineTest, OpeningATrackPostsItsPositionEvenWhenUnchanged) {
    openAndShowFirst(writeTrack(3));
    EXPECT_EQ(posted(UM_POSITION), std::vector<intptr_t>{0});
    panel.clearMessages();
    // The second track also starts at position 0. The message must come again although the number
    // is the same, or the panel would not learn of the new track's position.
    openAndShowFirst(writeTrack(3));
    EXPECT_EQ(posted(UM_POSITION), std::vector<intptr_t>{0});

    // A failed open leaves no track: moves show the idle screen, which keeps the reason (its
    // words have black shadows, which the gradient has nowhere).
    panel.clearMessages();
    EXPECT_FALSE(player.openTrack(folder.file("missing.trk")));
    ASSERT_TRUE(player.request(PanelButton::First));
    const PlayerStatus s = waitIdle();
    EXPECT_FALSE(s.trackOpen);
    EXPECT_FALSE(s.hasPicture);
    EXPECT_EQ(posted(UM_POSITION), std::vector<intptr_t>{0});
    const platform::ClientPicture idle = video.picture();
    // This is the first colour of the gradient, found in the top left corner; it tells the idle
    // screen from a picture.
    EXPECT_EQ(idle.colourAt(0, 0), 0x101040u);
    int shadow = 0;
    for (int y = 0; y < idle.height; ++y) {
        for (int x = 0; x < idle.width; ++x) {
            shadow += idle.colourAt(x, y) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(shadow, 20);
}

// With mask 0 no picture qualifies, so playing only searches. A step gives up after 20 pictures
// and lets the next one continue, which keeps a long search from holding up the engine in one
// piece.
TEST_F(EngineTest, PlayingWithNoCameraAdmittedCrossesTwentyPicturesPerStep) {
    openAndShowFirst(writeTrack(60));
    panel.clearMessages();
    ASSERT_TRUE(player.setCameraMask(0));
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_BOUNDARY));
    const PlayerStatus s = waitIdle();
    EXPECT_EQ(s.index, 59);
    EXPECT_FALSE(s.hasPicture);
    EXPECT_EQ(player.cameraMask(), 0u);
    // Whichever command ran first, no step moved by more than 20 pictures and few steps ran.
    const std::vector<intptr_t> positions = posted(UM_POSITION);
    ASSERT_FALSE(positions.empty());
    intptr_t before = 0;
    // Starting from the shown picture 0, each position must lie further on, by 20 at most.
    // Reaching 59 therefore takes at least three moves, for example 20, 40 and 59.
    for (intptr_t p : positions) {
        EXPECT_GT(p, before);
        EXPECT_LE(p - before, 20);
        before = p;
    }
    EXPECT_LE(posted(UM_PICTUREINFO).size(), 6u);
    // The idle screen tells that the end was reached.
    EXPECT_EQ(video.picture().colourAt(0, 0), 0x101040u);
}

TEST_F(EngineTest, SingleStepCrossesExcludedPicturesUntilAnAdmittedOne) {
    // All pictures come from stored camera 1 except numbers 0 and 45, so a step forward from 0 has
    // to cross 44 excluded ones.
    std::vector<TrackPicture> pictures(60, TrackPicture{1});
    pictures[0].camera = 0;
    pictures[45].camera = 0;
    openAndShowFirst(writeTrack(60, pictures));
    ASSERT_TRUE(player.setCameraMask(1)); // camera 1 (stored number 0) only
    // The mask command shows the picture again; waiting keeps its messages out of the list checked
    // below.
    waitIdle();
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::StepForward));
    const PlayerStatus s = waitIdle();
    EXPECT_EQ(s.index, 45);
    EXPECT_TRUE(s.hasPicture);
    // One request continues over several engine steps: two full stretches of 20 excluded pictures,
    // then five more to the admitted one. Each stretch posts the position it reached.
    EXPECT_EQ(posted(UM_POSITION), (std::vector<intptr_t>{20, 40, 45}));
    EXPECT_TRUE(posted(UM_BOUNDARY).empty());
}

TEST_F(EngineTest, FastForwardRefreshesWhenIdleAndKeepsPlaying) {
    openAndShowFirst(writeTrack(30));
    panel.clearMessages();
    // Read while the engine is idle, so that the difference later counts the draws of the one
    // command.
    const int draws = video.drawCount();
    ASSERT_TRUE(player.request(PanelButton::FastForward));
    // Without playing, the button draws picture 0 again: one info and one draw, but no position,
    // since nothing moved.
    EXPECT_EQ(waitIdle().index, 0);
    EXPECT_EQ(posted(UM_PICTUREINFO).size(), 1u);
    EXPECT_TRUE(posted(UM_POSITION).empty());
    EXPECT_EQ(video.drawCount(), draws + 1);

    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(player.request(PanelButton::FastForward));
    ASSERT_TRUE(player.request(PanelButton::FastBackward));
    ASSERT_TRUE(waitForMessage(UM_BOUNDARY));
    EXPECT_EQ(waitIdle().index, 29);
    EXPECT_EQ(posted(UM_POSITION), range(1, 29)); // no picture skipped
}

TEST_F(EngineTest, StopAndClearingCommandsEndPlaying) {
    openAndShowFirst(writeTrack(200));
    player.setDelay(50); // playing to the end would take more than ten seconds
    ASSERT_TRUE(player.request(PanelButton::Play));
    // Three positions prove that playing is under way before Stop is sent; otherwise Stop might be
    // tested on a player that has not moved.
    ASSERT_TRUE(waitForMessage(UM_POSITION, 3));
    ASSERT_TRUE(player.request(PanelButton::Stop));
    // Where playing stops depends on timing, so the test asks only that the end was not reached.
    EXPECT_LT(waitIdle().index, 199);
    player.setDelay(0);

    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(player.gotoPicture(150)); // clears playing, then shows 150
    EXPECT_EQ(waitIdle().index, 150);
    ASSERT_TRUE(player.gotoPicture(5000)); // beyond the track: the first picture
    EXPECT_EQ(waitIdle().index, 0);
    // A negative number is accepted as a request too and leads to the first picture, like one
    // beyond the end.
    ASSERT_TRUE(player.gotoPicture(-3));
    EXPECT_EQ(waitIdle().index, 0);
}

TEST(EngineQueue, DropsThe32ndCommandAndMergesSliderCommands) {
    // Never started: nothing takes commands out of the queue until setProcessing runs them.
    CPlayer player;
    for (int i = 0; i < CPlayer::kQueueLimit; ++i) {
        ASSERT_TRUE(player.request(PanelButton::StepForward)) << i;
    }
    EXPECT_FALSE(player.request(PanelButton::StepForward));
    EXPECT_FALSE(player.setCameraMask(7)); // the last waiting command has another code
    // The two refused commands left the queue as it was.
    EXPECT_EQ(player.status().queued, CPlayer::kQueueLimit);

    CPlayer merging;
    // A slider command replaces the waiting one if that is the last in the queue and has the same
    // code, so dragging a slider does not fill the queue with outdated values.
    EXPECT_TRUE(merging.setCameraMask(5));
    EXPECT_TRUE(merging.setCameraMask(3));
    EXPECT_TRUE(merging.setTone(ToneParameter::Brightness, 700));
    EXPECT_TRUE(merging.setTone(ToneParameter::Brightness, 800));
    EXPECT_TRUE(merging.gotoPicture(1));
    EXPECT_TRUE(merging.gotoPicture(2));
    EXPECT_TRUE(merging.request(PanelButton::StepForward));
    EXPECT_TRUE(merging.request(PanelButton::StepForward)); // buttons never merge
    // Eight requests leave five entries: one mask, one tone, one jump and two single steps.
    EXPECT_EQ(merging.status().queued, 5);
    merging.setProcessing(false);
    EXPECT_EQ(merging.cameraMask(), 3u);   // the latest mask was the one that waited
    EXPECT_EQ(merging.status().queued, 1); // the repaint that follows
}

TEST_F(EngineTest, WindowToPictureSizeDoublesAFieldPictureAndResetsZoom) {
    openAndShowFirst(writeTrack(3));
    ASSERT_TRUE(player.zoomAt(true, 64, 32));
    EXPECT_EQ(waitIdle().zoomLevel, 1);
    ASSERT_TRUE(player.request(PanelButton::PictureSize));
    // The client area is read right after the request, without waiting, so the window must have
    // its new size by the time request returns.
    platform::Rect client;
    ASSERT_TRUE(video.clientRect(client));
    EXPECT_EQ(client.width(), 64); // the 64 x 32 field is shown at double height
    EXPECT_EQ(client.height(), 64);
    EXPECT_EQ(waitIdle().zoomLevel, 0);
    const platform::ClientPicture picture = video.picture();
    // Each of the 32 picture rows covers two window lines, so every even line must equal the one
    // below it.
    for (int y = 0; y < 64; y += 2) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(picture.colourAt(x, y), picture.colourAt(x, y + 1)) << x << "," << y;
        }
    }

    // Without a picture nothing changes.
    ASSERT_TRUE(player.openTrack(folder.file("missing.trk")) == false);
    // After the failed open this brings up the idle screen, so the size request that follows finds
    // no picture to take its size from.
    ASSERT_TRUE(player.request(PanelButton::First));
    waitIdle();
    video.resizeClient(100, 50);
    ASSERT_TRUE(player.request(PanelButton::PictureSize));
    ASSERT_TRUE(video.clientRect(client));
    EXPECT_EQ(client.width(), 100);
}

TEST_F(EngineTest, SearchLandsOnTheEarliestPictureAtOrAfterTheTarget) {
    // Pictures at 05:00:00, :10, ... :50 on 04.03.1999.
    openAndShowFirst(writeTrack(6));
    struct Case {
        int hour, minute, second;
        TrackPosition expected;
    };
    // Picture n was taken at 05:00:00 plus 10 n seconds. 05:00:15 lies between pictures 1 and 2
    // and gives 2, while 05:00:30 matches picture 3 exactly. A time before the track gives picture
    // 0, one after it the last picture, 5.
    for (const Case& c : {Case{5, 0, 15, 2}, Case{5, 0, 30, 3}, Case{5, 0, 0, 0}, Case{4, 0, 0, 0},
                          Case{6, 0, 0, 5}, Case{5, 0, 41, 5}}) {
        // Each search starts from picture 1, which is no expected result, so a search that does
        // not move cannot pass.
        ASSERT_TRUE(player.gotoPicture(1));
        waitIdle();
        panel.clearMessages();
        ASSERT_TRUE(player.searchTime({4, 3, 1999, c.hour, c.minute, c.second}));
        ASSERT_TRUE(waitForMessage(UM_SEARCHDONE));
        const PlayerStatus s = waitIdle();
        EXPECT_EQ(s.index, c.expected) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_TRUE(s.hasPicture);
        EXPECT_EQ(posted(UM_SEARCHDONE).size(), 1u);
    }
}

TEST_F(EngineTest, SearchEndingOnAnExcludedPictureMovesOnToAnAdmittedOne) {
    std::vector<TrackPicture> pictures(6);
    pictures[2].camera = 1;
    openAndShowFirst(writeTrack(6, pictures));
    // Mask 1 admits stored camera 0 only; picture 2 has camera 1 and is excluded.
    ASSERT_TRUE(player.setCameraMask(1));
    waitIdle();
    panel.clearMessages();
    ASSERT_TRUE(player.searchTime({4, 3, 1999, 5, 0, 15})); // picture 2, which is excluded
    ASSERT_TRUE(waitForMessage(UM_SEARCHDONE));
    const PlayerStatus s = waitIdle();
    // The time alone would end at picture 2. The command goes on to the next admitted picture, so
    // the position can be later than the one found by time.
    EXPECT_EQ(s.index, 3);
    EXPECT_TRUE(s.hasPicture);
}

TEST_F(EngineTest, CommandsThatShowThePictureAgainStayOnItAndGoIdle) {
    openAndShowFirst(writeTrack(5));
    ASSERT_TRUE(player.gotoPicture(2));
    waitIdle();
    struct Case {
        const char* name;
        std::function<bool()> command;
        size_t infos; // picture infos posted until the engine is idle
    };
    // The order matters, as the cases share one player: the second field view undoes the first,
    // and full scale undoes the reduced one. The numbers at the ends of the lines are the codes of
    // the commands that run.
    const Case cases[] = {
        {"field view", [&] { return player.request(PanelButton::FieldView); }, 2}, // 13, then 10
        {"field view back", [&] { return player.request(PanelButton::FieldView); }, 2},
        {"scale", [&] { return player.setScale(1); }, 1},                     // 10
        {"full scale", [&] { return player.setScale(0); }, 1},                //
        {"camera mask", [&] { return player.setCameraMask(0xFF); }, 1},       // 16 (no info), 10
        {"repaint", [&] { return player.request(PanelButton::Repaint); }, 1}, // 11
        {"unknown button", [&] { return player.request(static_cast<PanelButton>(4711)); },
         0}, // 0: nothing continues
    };
    for (const Case& c : cases) {
        panel.clearMessages();
        ASSERT_TRUE(c.command()) << c.name;
        const PlayerStatus s = waitIdle();
        EXPECT_EQ(s.index, 2) << c.name;
        EXPECT_TRUE(s.hasPicture) << c.name;
        EXPECT_EQ(posted(UM_PICTUREINFO).size(), c.infos) << c.name;
        // Showing the same picture again is no move, so the panel gets infos but no position.
        EXPECT_TRUE(posted(UM_POSITION).empty()) << c.name;
    }
}

TEST_F(EngineTest, ExportSourceHandsThePictureAndTheZoomedRegionUnderTheLock) {
    // With no picture the call returns false and must not run the callback, which would fail the
    // test.
    EXPECT_FALSE(player.exportSource([](const ExportPicture&) { FAIL(); }));
    openAndShowFirst(writeTrack(3));
    video.resizeClient(641, 481);
    std::vector<uint8_t> copy;
    ExportPicture seen;
    ASSERT_TRUE(player.exportSource([&](const ExportPicture& picture) {
        // This copies the description including its pixel pointer, not the pixels. The bytes are
        // copied within the callback, while the lock is held; afterwards the test reads only the
        // header and the region from seen.
        seen = picture;
        copy.assign(picture.pixels, picture.pixels + picture.byteCount);
    }));
    EXPECT_EQ(seen.header.size, 40u);
    EXPECT_EQ(seen.header.width, 64); // the row length
    EXPECT_EQ(seen.header.height, 32);
    EXPECT_EQ(seen.header.bitCount, 24);
    // 6144 bytes. A row of 64 pixels takes 192 bytes, already a multiple of four, so no padding is
    // added.
    EXPECT_EQ(copy.size(), 64u * 3 * 32);
    EXPECT_EQ(seen.source.left, 0);
    EXPECT_EQ(seen.source.right, 64);
    EXPECT_EQ(seen.source.bottom, 32);

    // One level in about the middle: 51 x 25 pixels, offset by half of what was cut away.
    ASSERT_TRUE(player.zoomAt(true, 320, 240));
    waitIdle();
    ASSERT_TRUE(player.exportSource([&](const ExportPicture& picture) { seen = picture; }));
    // 64 / 1.25 is 51.2 and becomes 51, 32 / 1.25 is 25.6 and becomes 25. That cuts away 13
    // columns and 7 rows, whose halves, 6.5 and 3.5, appear here as 7 and 4.
    EXPECT_EQ(seen.source.left, 7);
    EXPECT_EQ(seen.source.top, 4);
    EXPECT_EQ(seen.source.width(), 51);
    EXPECT_EQ(seen.source.height(), 25);
}

TEST_F(EngineTest, ZoomStopsAtTwelveLevelsAndOutAtZero) {
    openAndShowFirst(writeTrack(3));
    video.resizeClient(641, 481);
    // One click more than there are levels: the thirteenth is still accepted as a request but
    // changes nothing in the level.
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(player.zoomAt(true, 600, 20));
    }
    PlayerStatus s = waitIdle();
    EXPECT_EQ(s.zoomLevel, 12);
    ExportPicture seen;
    ASSERT_TRUE(player.exportSource([&](const ExportPicture& picture) { seen = picture; }));
    // 1.25^12 is about 14.55, so 64 columns shrink to 4.4 and 32 rows to 2.2, both cut to whole
    // pixels.
    EXPECT_EQ(seen.source.width(), 4); // 64 / 1.25^12
    EXPECT_EQ(seen.source.height(), 2);
    EXPECT_LE(seen.source.right, 64);
    EXPECT_LE(seen.source.bottom, 32);
    EXPECT_GT(s.zoomOffsetX, 32); // towards the right and the top, where the clicks were
    // Vertical offsets count from the bottom of the picture, so clicks near the top of the window,
    // at y = 20, give a large one.
    EXPECT_GT(s.zoomOffsetY, 16);
    // The window shows only that corner of the picture: blue, top right in the colour bars.
    const platform::ClientPicture zoomed = video.picture();
    EXPECT_TRUE(near(zoomed.colourAt(0, 0), 0x0000FF)) << std::hex << zoomed.colourAt(0, 0);
    EXPECT_TRUE(near(zoomed.colourAt(640, 480), 0x0000FF));

    // Zooming out clicks in the opposite corner. At level 0 the whole picture is shown, so both
    // offsets must be back at zero wherever the clicks were.
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(player.zoomAt(false, 0, 480));
    }
    s = waitIdle();
    EXPECT_EQ(s.zoomLevel, 0);
    EXPECT_EQ(s.zoomOffsetX, 0);
    EXPECT_EQ(s.zoomOffsetY, 0);
}

TEST_F(EngineTest, ZoomRegionStaysInsideASmallerPicture) {
    std::vector<TrackPicture> pictures(3);
    // One flat colour, so the pixel checked at the end does not depend on which part of the
    // picture is shown.
    pictures[1].jpeg = solidJpeg(0x808080, 16, 8);
    openAndShowFirst(writeTrack(3, pictures));
    video.resizeClient(641, 481);
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(player.zoomAt(true, 640, 0)); // top right of the 64 x 32 picture
    }
    ASSERT_TRUE(player.request(PanelButton::StepForward)); // on to the 16 x 8 picture
    waitIdle();
    ExportPicture seen;
    ASSERT_TRUE(player.exportSource([&](const ExportPicture& picture) { seen = picture; }));
    EXPECT_EQ(seen.header.height, 8);
    // The region chosen in the 64 x 32 picture lies beyond column 16 and row 8. It is moved back
    // until it ends at the edges of the smaller picture, which leaves the pixel at column 15, row
    // 7.
    EXPECT_EQ(seen.source.right, 16);
    EXPECT_EQ(seen.source.bottom, 8);
    EXPECT_EQ(seen.source.width(), 1);  // 16 / 1.25^12
    EXPECT_EQ(seen.source.height(), 1); // 8 / 1.25^12 is less than one: one row stays
    EXPECT_TRUE(near(video.picture().colourAt(320, 240), 0x808080));
}

TEST_F(EngineTest, AOnePixelClientAreaMakesNoZoomOrBlackboxRequest) {
    openAndShowFirst(writeTrack(3));
    // One side of a single pixel is enough for a refusal, whatever the other side measures. The
    // call itself returns false and queues nothing.
    for (auto [width, height] : {std::pair{1, 50}, std::pair{50, 1}, std::pair{0, 0}}) {
        video.resizeClient(width, height);
        EXPECT_FALSE(player.zoomAt(true, 0, 0));
        EXPECT_FALSE(player.blackbox({0, 0, 1, 1}));
        EXPECT_EQ(player.status().queued, 0);
    }
}

// The gradient the idle screen starts from, for a w x h screen.
std::vector<uint8_t> idleGradient(int w, int h) {
    // Rows are rounded up to a multiple of four bytes: 101 pixels take 303 bytes and get a row of
    // 304. gradientAt has to use the same rule to find a pixel.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> buffer(stride * h);
    fillGradient(buffer.data(), buffer.size(), w, h, w, 4, 0x101040, 0x603060, 0xFFF0C0, 0xD0C0FF,
                 false);
    return buffer;
}

uint32_t gradientAt(const std::vector<uint8_t>& buffer, int w, int x, int y) {
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    const uint8_t* p = &buffer[y * stride + x * 3];
    // The bytes of a pixel are stored as blue, green, red; this puts them together as 0xRRGGBB,
    // the form colourAt returns.
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// Pixels of the rectangle that differ from the plain gradient.
int changedPixels(const platform::ClientPicture& picture, const std::vector<uint8_t>& gradient,
                  int left, int top, int right, int bottom) {
    // Right and bottom are not included. The row length follows from the picture's width, so the
    // gradient must have been made for that same width and for at least bottom rows.
    int changed = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            changed += picture.colourAt(x, y) != gradientAt(gradient, picture.width, x, y);
        }
    }
    return changed;
}

TEST_F(EngineTest, IdleScreenWithoutTrackShowsGradientAndLogoOnly) {
    ASSERT_TRUE(player.request(PanelButton::Repaint));
    waitIdle();
    const platform::ClientPicture picture = video.picture();
    const std::vector<uint8_t> gradient = idleGradient(128, 64);
    EXPECT_EQ(picture.colourAt(0, 0), 0x101040u);
    // The logo (42 x 29) is centred at (43, 17); everything else is the gradient.
    EXPECT_EQ(changedPixels(picture, gradient, 0, 0, 128, 17), 0);
    // The logo's place follows from the window: (128 - 42) / 2 = 43 and (64 - 29) / 2 = 17.5, cut
    // to 17. It therefore ends before column 85 and row 46.
    EXPECT_EQ(changedPixels(picture, gradient, 0, 0, 43, 64), 0);
    EXPECT_GT(changedPixels(picture, gradient, 43, 17, 85, 46), 50);
}

TEST_F(EngineTest, IdleScreenAfterAReadErrorShowsTheErrorAndTheMessageLines) {
    // Three pictures in a ring of six: the fourth slot is empty.
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 6, .writeIndex = 3});
    for (uint32_t i = 0; i < 3; ++i) {
        track.setRecord(i, testkit::pictureRecord(earlyPictureHeader(i + 1, 10 * i), smallJpeg(),
                                                  track.slotSize()));
    }
    const std::string path = folder.file("short.trk");
    ASSERT_TRUE(testkit::writeFile(path, track.bytes()));
    video.resizeClient(600, 200);
    openAndShowFirst(path);
    ASSERT_TRUE(player.request(PanelButton::Last));
    // Last leads to picture 2, the newest one. The step after it meets the empty slot 3, which
    // gives a read error and so the idle screen with text.
    ASSERT_TRUE(player.request(PanelButton::StepForward));
    EXPECT_FALSE(waitIdle().hasPicture);

    // "Error!" on the first line, then the reader's message, whose own line feed is kept:
    // three lines of text from (10, 10), each with its shadow.
    const platform::ClientPicture picture = video.picture();
    const std::vector<uint8_t> gradient = idleGradient(600, 200);
    int lines = 0;
    // Looks at bands of 12 lines from y = 10 and counts those with at least one pure white pixel,
    // as a measure for lines of text. The bands need not match the text lines exactly, hence at
    // least three.
    for (int top = 10; top < 100; top += 12) {
        int white = 0;
        for (int y = top; y < top + 12; ++y) {
            for (int x = 10; x < 400; ++x) {
                white += picture.colourAt(x, y) == 0xFFFFFFu;
            }
        }
        lines += white > 0;
    }
    EXPECT_GE(lines, 3);
    EXPECT_EQ(changedPixels(picture, gradient, 0, 0, 600, 10), 0);
}

TEST_F(EngineTest, ADamagedPictureIsNotShownNorExportedAndItsInfoSaysSo) {
    const std::string path = writeDamagedTrack();
    video.resizeClient(600, 200);
    openAndShowFirst(path);
    // The sound picture comes first, so that the damaged one has something to leave behind on the
    // screen if it were not cleared.
    EXPECT_TRUE(player.status().hasPicture);
    ASSERT_TRUE(player.request(PanelButton::StepForward));
    const PlayerStatus s = waitIdle();
    EXPECT_FALSE(s.hasPicture);
    EXPECT_EQ(s.damage, PictureDamage::Rejected);
    EXPECT_EQ(s.index, 1);
    EXPECT_FALSE(player.exportSource([](const ExportPicture&) { FAIL(); }));

    // The panel learns which position is damaged.
    const std::vector<platform::PostedMessage> all = panel.messages();
    // Searches from the newest message backwards, because the infos posted for picture 0 are in
    // the list as well.
    const auto last = std::find_if(all.rbegin(), all.rend(), [](const auto& m) {
        return m.message == UM_PICTUREINFO && m.wParam == 0;
    });
    ASSERT_NE(last, all.rend());
    const auto* info = std::any_cast<PictureInfo>(&last->payload);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->index, 1);
    EXPECT_EQ(info->damage, PictureDamage::Rejected);
    // The date comes from the picture's header, not from its stream, so it stays known for a
    // rejected picture instead of being the row of dashes.
    EXPECT_STRNE(info->date, "--.--.--");

    // The idle screen with the text on top: nothing of the picture before is left, only the
    // gradient, the text lines and the centred logo.
    const platform::ClientPicture picture = video.picture();
    const std::vector<uint8_t> gradient = idleGradient(600, 200);
    int white = 0;
    for (int y = 10; y < 24; ++y) {
        for (int x = 10; x < 590; ++x) {
            white += picture.colourAt(x, y) == 0xFFFFFFu;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_EQ(changedPixels(picture, gradient, 0, 0, 600, 10), 0);
    // The logo is 29 rows high and starts at (200 - 29) / 2 = 85, so it ends before row 114. The
    // rows between text and logo and those from 115 on must be plain gradient.
    EXPECT_EQ(changedPixels(picture, gradient, 0, 40, 600, 85), 0);
    EXPECT_EQ(changedPixels(picture, gradient, 0, 115, 600, 200), 0);
}

TEST_F(EngineTest, IdleScreenWiderThanItsBufferIsStretched) {
    video.resizeClient(1000, 300);
    ASSERT_TRUE(player.request(PanelButton::Repaint));
    waitIdle();
    const platform::ClientPicture picture = video.picture();
    const std::vector<uint8_t> gradient = idleGradient(CPlayer::kIdleWidth, 300);
    EXPECT_EQ(picture.colourAt(0, 0), 0x101040u);
    EXPECT_EQ(picture.colourAt(999, 0), gradientAt(gradient, CPlayer::kIdleWidth, 767, 0));
    EXPECT_EQ(picture.colourAt(500, 299), gradientAt(gradient, CPlayer::kIdleWidth, 384, 299));
}

TEST_F(EngineTest, TrackIndexIsBuiltOncePerOpenWhenAskedFor) {
    const std::string path = writeTrack(6);
    ASSERT_TRUE(player.openTrack(path));
    // Opening a track does not start the index; it waits for indexTrack.
    EXPECT_EQ(player.trackIndex().status().state, TrackIndexJob::State::Idle);
    player.indexTrack();
    const auto ready = [&] {
        return player.trackIndex().status().state == TrackIndexJob::State::Ready;
    };
    // The index is built in the background, so the test polls for up to about ten seconds and
    // fails below if it is still not ready.
    for (int i = 0; i < 2000 && !ready(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(ready());
    const uint64_t generation = player.trackIndex().status().generation;
    ASSERT_NE(player.trackIndex().snapshot(), nullptr);
    EXPECT_EQ(player.trackIndex().snapshot()->index.entries().size(), 6u);
    EXPECT_EQ(player.trackIndex().snapshot()->path, path);
    // Asking again keeps the index of this open; opening again drops it until asked for.
    player.indexTrack();
    EXPECT_EQ(player.trackIndex().status().generation, generation);
    EXPECT_EQ(player.trackIndex().status().state, TrackIndexJob::State::Ready);
    ASSERT_TRUE(player.openTrack(path));
    EXPECT_EQ(player.trackIndex().snapshot(), nullptr);
    EXPECT_EQ(player.trackIndex().status().state, TrackIndexJob::State::Idle);
    player.indexTrack();
    // Read without waiting for the new index: the generation goes up when the job is started, not
    // when it is finished.
    EXPECT_EQ(player.trackIndex().status().generation, generation + 1);
    // A track that cannot be opened has none.
    EXPECT_FALSE(player.openTrack(path + ".missing"));
    player.indexTrack();
    // With no track open the request is ignored, and the state stays Idle.
    EXPECT_EQ(player.trackIndex().status().state, TrackIndexJob::State::Idle);
}

} // namespace
