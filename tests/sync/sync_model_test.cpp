// The synchronisation model against cases computed by hand.
#include "sync/sync_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using tracksync::PictureTime;
using tracksync::PictureTimes;
using tracksync::SyncModel;

// Bit n of a mask admits the pictures whose camera byte is n, so camera 1 is byte 0 and bit 0.
constexpr uint32_t kCamera1 = 1u << 0;
constexpr uint32_t kCamera2 = 1u << 1;

// Positions 0 to 4 at 1000, 2000, 3000, 3000 and 5000 ms; cameras 1, 2, 1, 1, 2.
PictureTimes trackA() {
    // Each entry gives time, position and camera byte. The two pictures at 3000 ms are deliberate:
    // they test which one is shown and that steps do not stop twice.
    return PictureTimes({{1000, 0, 0}, {2000, 1, 1}, {3000, 2, 0}, {3000, 3, 0}, {5000, 4, 1}});
}

// Positions 0 and 1 at 1500 and 2500 ms, camera 1, given out of order.
PictureTimes trackB() {
    // The index has to sort by time itself, since the later picture comes first here.
    return PictureTimes({{2500, 1, 0}, {1500, 0, 0}});
}

// Reduces the picture to its position, so a case can expect either a number or no picture at all.
std::optional<int32_t> positionAt(const PictureTimes& times, int64_t t, uint32_t mask) {
    const std::optional<PictureTime> shown = times.shownAt(t, mask);
    return shown ? std::optional<int32_t>(shown->position) : std::nullopt;
}

TEST(PictureTimes, ShowsTheLastAdmittedPictureAtOrBeforeTheTime) {
    const PictureTimes a = trackA();
    const uint32_t all = tracksync::kEveryCamera;
    struct Case {
        int64_t t;
        uint32_t mask;
        std::optional<int32_t> position;
    };
    const Case cases[] = {
        {999, all, std::nullopt}, // before the first picture
        {1000, all, 0},           // exactly on a picture
        {2999, all, 1},
        {3000, all, 3}, // of two pictures of the same time, the one recorded last
        {4999, all, 3},
        {1000000, all, 4},
        {2500, kCamera1, 0}, // camera 2's picture at 2000 is filtered out
        {5000, kCamera1, 3},
        {1999, kCamera2, std::nullopt}, // camera 2 starts at 2000
        {4000, kCamera2, 1},
        {9000, 0, std::nullopt}, // no camera admitted
    };
    for (const Case& c : cases) {
        EXPECT_EQ(positionAt(a, c.t, c.mask), c.position) << "t " << c.t << " mask " << c.mask;
    }
}

TEST(PictureTimes, NextAndPreviousTimesSkipEqualAndFilteredTimes) {
    const PictureTimes a = trackA();
    const uint32_t all = tracksync::kEveryCamera;
    EXPECT_EQ(a.nextTime(999, all), 1000);
    EXPECT_EQ(a.nextTime(1000, all), 2000);
    EXPECT_EQ(a.nextTime(3000, all), 5000);
    EXPECT_EQ(a.nextTime(5000, all), std::nullopt);
    // The next picture after 1000 is at 2000, but it is from camera 2, so the search goes on to
    // 3000.
    EXPECT_EQ(a.nextTime(1000, kCamera1), 3000);
    // Earlier means strictly earlier: the other picture at 3000 does not count.
    EXPECT_EQ(a.previousTime(3000, all), 2000);
    EXPECT_EQ(a.previousTime(5000, kCamera2), 2000);
    EXPECT_EQ(a.previousTime(1000, all), std::nullopt);
    EXPECT_EQ(a.firstTime(kCamera2), 2000);
    EXPECT_EQ(a.lastTime(kCamera1), 3000);
    EXPECT_EQ(a.firstTime(0), std::nullopt);
}

TEST(PictureTimes, PicturesAfterAClockBackJumpAreShownWhereTheirTimesBelong) {
    // The recorder's clock was set back after position 2: positions 3 and 4 are stamped
    // between the times of positions 0 to 2.
    const PictureTimes times(
        {{1000, 0, 0}, {2000, 1, 0}, {3000, 2, 0}, {1500, 3, 0}, {2500, 4, 0}});
    const uint32_t all = tracksync::kEveryCamera;
    EXPECT_EQ(positionAt(times, 1499, all), 0);
    EXPECT_EQ(positionAt(times, 1999, all), 3);
    EXPECT_EQ(positionAt(times, 2000, all), 1);
    // In time order the positions are 0, 3, 1, 4, 2. At 2600 the last picture not later is the one
    // at 2500, position 4, although position 2 was recorded before it.
    EXPECT_EQ(positionAt(times, 2600, all), 4);
    EXPECT_EQ(positionAt(times, 3000, all), 2);
    EXPECT_EQ(times.nextTime(1000, all), 1500);
    // The last time is the greatest one, not that of the last position, which is 2500.
    EXPECT_EQ(times.lastTime(all), 3000);
}

TEST(PictureTimes, CameraBytesAboveThirtyOneUseTheirBitModulo32) {
    // 33 modulo 32 is 1, so this byte shares bit 1 with camera 2.
    const PictureTimes times({{1000, 0, 33}});
    EXPECT_EQ(positionAt(times, 1000, kCamera2), 0);
    EXPECT_EQ(positionAt(times, 1000, kCamera1), std::nullopt);
}

std::vector<PictureTimes> twoTracks() {
    std::vector<PictureTimes> tracks;
    tracks.push_back(trackA());
    tracks.push_back(trackB());
    return tracks;
}

TEST(SyncModel, EachTrackShowsItsPictureAtTheMasterTimeMinusItsOffset) {
    SyncModel model(twoTracks());
    EXPECT_EQ(model.master(), 1000); // the earliest picture of all tracks
    model.setOffset(1, 1000);        // track B's pictures stand at 2500 and 3500
    model.setMaster(2400);
    EXPECT_EQ(model.shown(0)->position, 1);
    // The difference is the picture's time on the master clock minus the master time: 2000 - 2400
    // = -400, negative for a picture older than the moment shown.
    EXPECT_EQ(model.differenceMs(0), -400);
    EXPECT_EQ(model.shown(1), std::nullopt); // before B's first picture on the master clock
    EXPECT_EQ(model.differenceMs(1), std::nullopt);
    model.setMaster(2500);
    EXPECT_EQ(model.shown(1)->position, 0);
    EXPECT_EQ(model.differenceMs(1), 0);

    model.setOffset(1, -1000); // now at 500 and 1500
    EXPECT_EQ(model.shown(1)->position, 1);
    // The master time is still 2500 and B's last picture now stands at 1500, so the difference is
    // -1000.
    EXPECT_EQ(model.differenceMs(1), -1000);
    // The range covers all tracks: B begins it at 1500 - 1000 = 500 and A ends it at 5000.
    EXPECT_EQ(model.firstMaster(), 500);
    EXPECT_EQ(model.lastMaster(), 5000);
}

TEST(SyncModel, StepsVisitEveryPictureTimeOfAnyTrackOnTheMasterClock) {
    SyncModel model(twoTracks());
    model.setOffset(1, 1000); // B at 2500 and 3500; A at 1000, 2000, 3000, 5000
    ASSERT_TRUE(model.toFirst());
    std::vector<int64_t> forward{model.master()};
    while (model.stepForward()) {
        forward.push_back(model.master());
    }
    // A has two pictures at 3000, but the master clock stops there once.
    EXPECT_EQ(forward, (std::vector<int64_t>{1000, 2000, 2500, 3000, 3500, 5000}));
    EXPECT_EQ(model.master(), 5000); // a step past the end leaves the master time

    std::vector<int64_t> back;
    while (model.stepBack()) {
        back.push_back(model.master());
    }
    // 5000 is missing because the walk starts there and each entry is noted after a step.
    EXPECT_EQ(back, (std::vector<int64_t>{3500, 3000, 2500, 2000, 1000}));

    // From between two pictures the steps go to the neighbours.
    model.setMaster(2700);
    ASSERT_TRUE(model.stepForward());
    EXPECT_EQ(model.master(), 3000);
    model.setMaster(2700);
    ASSERT_TRUE(model.stepBack());
    EXPECT_EQ(model.master(), 2500);
}

TEST(SyncModel, CameraFiltersShapeWhatIsShownAndWhereStepsGo) {
    SyncModel model(twoTracks());
    model.setCameraMask(0, kCamera2); // A keeps 2000 and 5000
    model.setCameraMask(1, 0);        // B shows nothing
    // Filtered pictures do not count towards the range either: A's first admitted picture is at
    // 2000, and B adds nothing.
    EXPECT_EQ(model.firstMaster(), 2000);
    model.setMaster(4000);
    EXPECT_EQ(model.shown(0)->position, 1);
    EXPECT_EQ(model.shown(1), std::nullopt);
    ASSERT_TRUE(model.stepForward());
    EXPECT_EQ(model.master(), 5000);
    // 5000 is the last admitted time of any track, so there is nowhere left to go.
    EXPECT_FALSE(model.stepForward());
}

TEST(SyncModel, AligningATileMovesItsShownPictureOntoTheMasterTime) {
    SyncModel model(twoTracks());
    model.setMaster(2400);
    // A shows its picture of 2000 at master time 2400, so an offset of 2400 - 2000 = 400 brings
    // the two together.
    EXPECT_EQ(model.alignedOffset(0), 400);
    model.setOffset(0, *model.alignedOffset(0));
    EXPECT_EQ(model.shown(0)->position, 1);
    EXPECT_EQ(model.differenceMs(0), 0);
    model.setMaster(0);
    // With the offset of 400, A's first picture stands at 1400. At master time 0 the track shows
    // nothing, so there is no picture to align.
    EXPECT_EQ(model.alignedOffset(0), std::nullopt);
    model.setOffset(1, -tracksync::kMaxOffsetMs * 3);
    // An offset beyond the limit is cut to the limit and keeps its sign.
    EXPECT_EQ(model.offset(1), -tracksync::kMaxOffsetMs);
    // Any master time is safe to ask at.
    model.setMaster(INT64_MIN);
    // The master time is limited as well, which keeps the sums and differences with offsets away
    // from the ends of the 64-bit range.
    EXPECT_EQ(model.master(), -tracksync::kMaxMasterMs);
    EXPECT_EQ(model.shown(1), std::nullopt);
    model.setMaster(INT64_MAX);
    EXPECT_EQ(model.shown(0)->position, 4);
    EXPECT_FALSE(model.stepForward());
}

TEST(SyncModel, WithoutPicturesNothingMoves) {
    // Two tracks exist but hold no pictures. The model must still accept their indices, start at 0
    // and refuse every move.
    std::vector<PictureTimes> empty(2);
    SyncModel model(std::move(empty));
    EXPECT_EQ(model.master(), 0);
    EXPECT_FALSE(model.stepForward());
    EXPECT_FALSE(model.toLast());
    EXPECT_EQ(model.shown(0), std::nullopt);
}

TEST(SyncModel, OnlyAFirstFieldAndItsOwnSecondFieldAreOneFrame) {
    using tracksync::PictureField;
    // Its partner must be the second field of the same camera, at the next position and 1 ms
    // later; each case below changes one of these, except the last, which is the picture itself.
    const PictureTime first{1000, 4, 0, PictureField::First};
    struct Case {
        PictureTime other;
        bool same;
    };
    const std::vector<Case> cases = {
        {{1001, 5, 0, PictureField::Second}, true},
        {{1001, 5, 0, PictureField::Frame}, false},  // a whole picture 1 ms later
        {{1001, 5, 1, PictureField::Second}, false}, // another camera
        {{1001, 6, 0, PictureField::Second}, false}, // not the next position
        {{1002, 5, 0, PictureField::Second}, false},
        {{1001, 5, 0, PictureField::First}, false},
        {{1000, 4, 0, PictureField::First}, true}, // the same picture
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tracksync::sameFrame(first, c.other), c.same) << c.other.position;
        // The order of the arguments must not matter, so each pair is also asked the other way
        // round.
        EXPECT_EQ(tracksync::sameFrame(c.other, first), c.same) << c.other.position;
    }
    EXPECT_FALSE(tracksync::sameFrame(PictureTime{1000, 4, 0, PictureField::Frame},
                                      PictureTime{1001, 5, 0, PictureField::Frame}));
    // Showing nothing twice counts as no change, while a picture and no picture differ.
    EXPECT_TRUE(tracksync::sameFrame(std::nullopt, std::nullopt));
    EXPECT_FALSE(tracksync::sameFrame(first, std::nullopt));
}

TEST(PlayClock, RunsAtTheRecordingsPaceTimesTheSpeedAndStopsAtTheEnds) {
    // The arguments are the master time at the start, the clock reading at the start and the
    // speed. At reading 300 this gives 1000 + (300 - 50) x 2 = 1500.
    const tracksync::PlayClock twice(1000, 50, 2.0);
    EXPECT_EQ(twice.masterAt(50), 1000);
    EXPECT_EQ(twice.masterAt(300), 1500);

    SyncModel model(twoTracks()); // master times 1000 to 5000
    // 1000 + (1000 - 50) x 2 = 2900 lies inside the range, so play goes on.
    EXPECT_TRUE(tracksync::advancePlay(model, twice, 1000));
    EXPECT_EQ(model.master(), 2900);
    // 1000 + (10000 - 50) x 2 = 20900 is past the last picture, so the master time stops at 5000
    // and the result is false.
    EXPECT_FALSE(tracksync::advancePlay(model, twice, 10000));
    EXPECT_EQ(model.master(), 5000);

    // A negative speed runs towards the first picture: after 1000 ms the master time is 3000 - 500
    // = 2500.
    const tracksync::PlayClock backwards(3000, 0, -0.5);
    EXPECT_TRUE(tracksync::advancePlay(model, backwards, 1000));
    EXPECT_EQ(model.master(), 2500);
    // 3000 - 4000 x 0.5 = 1000 is exactly the first picture time; reaching the end already stops
    // play, without having to pass it.
    EXPECT_FALSE(tracksync::advancePlay(model, backwards, 4000));
    EXPECT_EQ(model.master(), 1000);
}

} // namespace
