// The timeline's rules on the track of known anomalies: rows, marks before and after the
// checksums, gaps and clock jumps, columns, the picture a point or a time stands for, zoom
// and pan, the time scale; and the index built on its own thread.
#include "evidence/timeline_model.h"
#include "evidence/track_index_job.h"
#include "evidence_track.h"

#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr const char* kPath = "timeline-model.trk";
constexpr int64_t kSecond = 1000;

class TimelineModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = evidence_test::anomalyTrack();
        platform::setMemoryFile(kPath, bytes_.data(), bytes_.size());
        reader_.setSalvage(true);
        ASSERT_TRUE(reader_.open(kPath));
        range_.to = 0x7FFFFFFF;
        ASSERT_TRUE(index_.build(reader_, range_));
        model_ = TimelineModel(index_, findAnomalies(index_));
        ASSERT_EQ(model_.rows().size(), 2u);
        t0_ = model_.startMs();
    }
    void TearDown() override {
        reader_.close();
        platform::setMemoryFile(kPath, nullptr, 0);
    }
    // The position of the picture nearest a time (seconds after the first picture).
    int32_t nearestAt(int row, double seconds) const {
        const std::optional<TimelineHit> hit = model_.nearest(row, t0_ + seconds * kSecond);
        return hit ? hit->picture.position : -1;
    }

    testkit::Bytes bytes_;
    CLocalTrackAccessOrlo reader_;
    IndexRange range_;
    TrackIndex index_;
    TimelineModel model_;
    int64_t t0_ = 0;
};

TEST_F(TimelineModelTest, RowsPerCameraWithGapsClockJumpsAndDamage) {
    const TimelineRow& one = model_.rows()[0];
    const TimelineRow& two = model_.rows()[1];
    EXPECT_EQ(one.camera, 0);
    EXPECT_EQ(one.label, "01: Entrance");
    EXPECT_EQ(one.pictures.size(), 9u);
    EXPECT_EQ(two.camera, 1);
    EXPECT_EQ(two.pictures.size(), 7u);
    EXPECT_EQ(model_.endMs() - model_.startMs(), 45 * kSecond);

    // Camera 1 is silent from 7 s to 40 s, camera 2 from 20 s (after the clock went back)
    // to 43 s.
    ASSERT_EQ(one.gaps.size(), 1u);
    EXPECT_EQ(one.gaps[0], std::make_pair(t0_ + 7 * kSecond, t0_ + 40 * kSecond));
    ASSERT_EQ(two.gaps.size(), 1u);
    EXPECT_EQ(two.gaps[0], std::make_pair(t0_ + 20 * kSecond, t0_ + 43 * kSecond));
    ASSERT_EQ(model_.clockJumps().size(), 1u);
    EXPECT_EQ(model_.clockJumps()[0].fromMs, t0_ + 42 * kSecond);
    EXPECT_EQ(model_.clockJumps()[0].toMs, t0_ + 20 * kSecond);
    EXPECT_EQ(model_.clockJumps()[0].position, 12);

    // In time order the clock-back picture comes first in its row.
    EXPECT_EQ(two.pictures.front().position, 12);
    EXPECT_EQ(model_.find(13)->picture.marks, kMarkAltered);
    EXPECT_EQ(model_.find(14)->picture.marks, kMarkUnreadable);
    EXPECT_EQ(model_.find(15)->picture.marks, 0);
    EXPECT_EQ(model_.find(15)->row, 1);
    EXPECT_FALSE(model_.find(16)); // beyond the file
}

TEST_F(TimelineModelTest, HeadersAloneLeaveTheChecksumsOpen) {
    TrackIndex index;
    std::optional<TimelineModel> early;
    ASSERT_TRUE(
        index.build(reader_, range_, {}, [&] { early.emplace(index, findAnomalies(index)); }));
    ASSERT_TRUE(early);
    ASSERT_EQ(early->rows().size(), 2u);
    EXPECT_EQ(early->rows()[0].gaps.size(), 1u);
    EXPECT_EQ(early->clockJumps().size(), 1u);
    for (int32_t p = 0; p < 16; ++p) {
        EXPECT_EQ(early->find(p)->picture.marks, kMarkUnchecked) << p;
    }
    std::vector<ColumnAggregate> one(1);
    early->aggregate(1, static_cast<double>(t0_), static_cast<double>(t0_ + 46 * kSecond), one);
    EXPECT_EQ(one[0].unchecked, 7);
    EXPECT_TRUE(early->hasUnchecked());
    EXPECT_FALSE(model_.hasUnchecked());
    EXPECT_EQ(one[0].altered + one[0].unreadable, 0);
}

TEST_F(TimelineModelTest, ColumnsCountThePicturesAndTheirDamage) {
    // 46 one-second columns from the first picture: camera 2 has its pictures at 20 s and
    // 41 to 45 s, two of them at 42 s; 43 s is altered and 44 s unreadable.
    std::vector<ColumnAggregate> columns(46);
    model_.aggregate(1, static_cast<double>(t0_), static_cast<double>(t0_ + 46 * kSecond), columns);
    int total = 0;
    for (const ColumnAggregate& c : columns) {
        total += c.pictures;
    }
    EXPECT_EQ(total, 7);
    EXPECT_EQ(columns[20].pictures, 1);
    EXPECT_EQ(columns[42].pictures, 2);
    EXPECT_EQ(columns[43].altered, 1);
    EXPECT_EQ(columns[44].unreadable, 1);
    EXPECT_EQ(columns[30].pictures, 0);
    // One column for the whole span holds everything.
    std::vector<ColumnAggregate> one(1);
    model_.aggregate(0, static_cast<double>(t0_), static_cast<double>(t0_ + 46 * kSecond), one);
    EXPECT_EQ(one[0].pictures, 9);
}

TEST_F(TimelineModelTest, NearestPictureInARowOrInAny) {
    struct Case {
        int row;
        double seconds;
        int32_t position;
    };
    const Case cases[] = {
        {0, 20, 7},    // camera 1: 7 s is nearer than 40 s
        {0, 30, 8},    //           40 s is nearer
        {0, -5, 0},    // before the first picture
        {0, 99, 8},    // after the last
        {1, 42, 10},   // two pictures at 42 s: the first of them
        {1, 30.5, 12}, // equally far from 20 s and 41 s: the earlier
        {-1, 21, 12},  // any camera: camera 2's 20 s beats camera 1's 7 s
        {-1, 6.8, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestAt(c.row, c.seconds), c.position) << c.row << " at " << c.seconds;
    }
}

TEST_F(TimelineModelTest, PointsOnRowsAndBetweenThem) {
    const TimelineView view{static_cast<double>(t0_), static_cast<double>(t0_ + 50 * kSecond)};
    const TimelineLayout layout = layoutTimeline({0, 0, 600, 300}, 2, 16, 100, true);
    ASSERT_EQ(layout.plot.left, 100);
    // 21 s: on camera 1's row its 7 s picture, on camera 2's the 20 s one, between the rows
    // the nearest of both.
    const double x = layout.xOf(static_cast<double>(t0_ + 21 * kSecond), view);
    EXPECT_NEAR(layout.timeAt(x, view), static_cast<double>(t0_ + 21 * kSecond), 1e-6);
    const PlotRect one = layout.row(0);
    const PlotRect two = layout.row(1);
    EXPECT_EQ(layout.hit(x, one.top + one.height / 2, view, model_)->picture.position, 7);
    EXPECT_EQ(layout.hit(x, two.top + two.height / 2, view, model_)->picture.position, 12);
    const double between = (one.bottom() + two.top) / 2;
    EXPECT_EQ(layout.rowAt(between), -1);
    EXPECT_EQ(layout.hit(x, between, view, model_)->picture.position, 12);
    EXPECT_FALSE(layout.hit(x, layout.axis.top + 2, view, model_)); // on the time scale
    EXPECT_FALSE(layout.hit(50, one.top + 2, view, model_));        // on the labels
}

TEST_F(TimelineModelTest, ZoomKeepsTheMomentUnderThePointerAndPanStaysInside) {
    const TimelineView whole = TimelineView::whole(model_);
    EXPECT_LT(whole.fromMs, static_cast<double>(model_.startMs()));
    EXPECT_GT(whole.toMs, static_cast<double>(model_.endMs()));

    const double fraction = 0.25;
    const double moment = whole.fromMs + fraction * whole.span();
    const TimelineView in = whole.zoomedAt(fraction, 4, model_);
    EXPECT_NEAR(in.span(), whole.span() / 4, 1e-6);
    EXPECT_NEAR(in.fromMs + fraction * in.span(), moment, 1e-6);
    // Out again: never wider than everything.
    const TimelineView out = in.zoomedAt(fraction, 1.0 / 100, model_);
    EXPECT_DOUBLE_EQ(out.fromMs, whole.fromMs);
    EXPECT_DOUBLE_EQ(out.toMs, whole.toMs);
    // In without end: never narrower than the smallest span.
    TimelineView deep = whole;
    for (int i = 0; i < 100; ++i) {
        deep = deep.zoomedAt(0.5, 2, model_);
    }
    EXPECT_NEAR(deep.span(), TimelineView::kMinSpanMs, 1e-3);

    const TimelineView panned = in.pannedBy(-10, model_);
    EXPECT_DOUBLE_EQ(panned.fromMs, whole.fromMs);
    EXPECT_NEAR(panned.span(), in.span(), 1e-6);
    const TimelineView late = in.pannedBy(10, model_);
    EXPECT_DOUBLE_EQ(late.toMs, whole.toMs);
}

TEST(TimelineScale, StepsAndLabelsFollowTheZoom) {
    // 2005-07-15 12:00:00 on the wall clock, as milliseconds since 1601.
    TimeStamp noon;
    ASSERT_TRUE(noon.setLocal(15, 7, 2005, 12, 0, 0, 0, true));
    const double t = static_cast<double>(noon.toMs());
    struct Case {
        double spanMs;
        int64_t stepMs;
        const char* firstLabel;
    };
    const Case cases[] = {
        {60.0 * 1000, 10 * 1000, "12:00:00"},         // a minute on 600 px: 10 s ticks
        {3.0 * 3600 * 1000, 30 * 60 * 1000, "12:00"}, // three hours: half hours
        {40.0 * 3600 * 1000, 6 * 3600 * 1000, "12:00"},
        {300.0, 50, "12:00:00.000"},
        {30.0 * 86400 * 1000, 7 * 86400 * 1000, "18.07.2005"}, // weeks, from a Monday
    };
    for (const Case& c : cases) {
        const TimelineView view{t, t + c.spanMs};
        EXPECT_EQ(tickStepMs(view, 600, 80), c.stepMs) << c.spanMs;
        const std::vector<TimeTick> ticks = timeTicks(view, 0, 600, 80);
        ASSERT_FALSE(ticks.empty()) << c.spanMs;
        EXPECT_EQ(ticks.front().label, c.firstLabel) << c.spanMs;
        for (size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_DOUBLE_EQ(ticks[i].ms - ticks[i - 1].ms, static_cast<double>(c.stepMs));
        }
    }
    // The date stands under the first tick and where the day changes.
    const TimelineView twoDays{t, t + 40.0 * 3600 * 1000};
    const std::vector<TimeTick> ticks = timeTicks(twoDays, 0, 600, 80);
    EXPECT_EQ(ticks[0].dateLabel, "15.07.2005");
    EXPECT_EQ(ticks[1].dateLabel, "");
    EXPECT_EQ(ticks[2].label, "00:00");
    EXPECT_EQ(ticks[2].dateLabel, "16.07.2005");
    // The wall clock an hour ahead of UTC moves the ticks, not the labels.
    const std::vector<TimeTick> shifted = timeTicks({t, t + 60000}, 3600 * 1000, 600, 80);
    EXPECT_EQ(shifted.front().label, "13:00:00");
    EXPECT_DOUBLE_EQ(shifted.front().ms, t);
}

TEST(TimelineScale, CalendarOfMilliseconds) {
    const CalendarTime epoch = calendarOfMs(0);
    EXPECT_EQ(epoch.year, 1601);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    const CalendarTime unix = calendarOfMs(11644473600000);
    EXPECT_EQ(unix.year, 1970);
    EXPECT_EQ(unix.day, 1);
    const CalendarTime leap = calendarOfMs(11644473600000 + 951782400000 + 3723004); // 2000-02-29
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
    EXPECT_EQ(leap.hour, 1);
    EXPECT_EQ(leap.minute, 2);
    EXPECT_EQ(leap.second, 3);
    EXPECT_EQ(leap.millisecond, 4);
}

template <typename Done> bool waitFor(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(TimelineModelTest, IndexJobBuildsOnItsOwnThread) {
    TrackIndexJob job;
    job.start(kPath);
    ASSERT_TRUE(waitFor([&] { return job.status().state != TrackIndexJob::State::Running; }));
    const TrackIndexJob::Status status = job.status();
    EXPECT_EQ(status.state, TrackIndexJob::State::Ready);
    EXPECT_EQ(status.done, status.total);
    const std::shared_ptr<const IndexSnapshot> snapshot = job.snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_TRUE(snapshot->complete);
    EXPECT_EQ(snapshot->index.entries().size(), 16u);
    EXPECT_EQ(snapshot->anomalies.size(), findAnomalies(index_).size());
    for (const IndexEntry& e : snapshot->index.entries()) {
        EXPECT_TRUE(e.checked);
    }

    // A second start is a new series; a file that is no track fails with the reason.
    job.start("no-such-track.trk");
    ASSERT_TRUE(waitFor([&] { return job.status().state != TrackIndexJob::State::Running; }));
    EXPECT_EQ(job.status().state, TrackIndexJob::State::Failed);
    EXPECT_EQ(job.status().generation, status.generation + 1);
    EXPECT_FALSE(job.status().error.empty());
    EXPECT_EQ(job.snapshot(), nullptr);
    job.reset();
    EXPECT_EQ(job.status().state, TrackIndexJob::State::Idle);
}

} // namespace
