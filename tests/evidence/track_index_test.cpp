// The track index and its anomalies on a track whose gaps, clock jump, duplicate time,
// altered and unreadable pictures and missing slots are known.
#include "evidence/anomalies.h"
#include "evidence/track_index.h"
#include "evidence_track.h"

#include "platform/binary_file.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kPath = "evidence-index.trk";

class TrackIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = evidence_test::anomalyTrack();
        platform::setMemoryFile(kPath, bytes_.data(), bytes_.size());
        reader_.setSalvage(true);
        ASSERT_TRUE(reader_.open(kPath));
    }
    void TearDown() override {
        reader_.close();
        platform::setMemoryFile(kPath, nullptr, 0);
    }

    static IndexRange upTo(int64_t to) {
        IndexRange range;
        range.to = to;
        return range;
    }
    static IndexRange all() { return upTo(0x7FFFFFFF); }

    testkit::Bytes bytes_;
    CLocalTrackAccessOrlo reader_;
};

struct Expected {
    AnomalyKind kind;
    std::vector<int64_t> positions;
};

TEST_F(TrackIndexTest, FindsEveryKindOfAnomalyInRecordingOrder) {
    TrackIndex index;
    ASSERT_TRUE(index.build(reader_, all()));
    ASSERT_EQ(index.entries().size(), 16u);
    EXPECT_EQ(index.beyondFile(), 2);
    const std::vector<Anomaly> anomalies = findAnomalies(index);
    const std::vector<Expected> expected = {
        {AnomalyKind::Gap, {7, 8}},          {AnomalyKind::DuplicateTime, {10, 11}},
        {AnomalyKind::ClockBack, {11, 12}},  {AnomalyKind::Gap, {12, 13}},
        {AnomalyKind::Altered, {13}},        {AnomalyKind::Unreadable, {14}},
        {AnomalyKind::BeyondFile, {16, 17}},
    };
    ASSERT_EQ(anomalies.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(anomalies[i].kind, expected[i].kind) << i << ": " << anomalies[i].text;
        EXPECT_EQ(anomalies[i].positions, expected[i].positions) << anomalies[i].text;
    }
    EXPECT_EQ(anomalies.back().count, 2);

    const ReportSummary summary = summarize(index, anomalies);
    EXPECT_EQ(summary.pictures, 16);
    EXPECT_EQ(summary.intact, 14);
    EXPECT_EQ(summary.altered, 1);
    EXPECT_EQ(summary.unreadable, 1);
    EXPECT_EQ(summary.anomalies[static_cast<int>(AnomalyKind::Gap)], 2);
}

TEST_F(TrackIndexTest, FieldPairsAndSteadyCamerasHaveNoGap) {
    // The first eight pictures alone: one a second, nothing to flag.
    TrackIndex index;
    ASSERT_TRUE(index.build(reader_, upTo(7)));
    EXPECT_TRUE(findAnomalies(index).empty());
}

TEST_F(TrackIndexTest, RangesCutByPositionTimeAndCamera) {
    TrackIndex index;
    IndexRange cameraTwo = all();
    cameraTwo.cameraMask = 0x2;
    ASSERT_TRUE(index.build(reader_, cameraTwo));
    // Camera 2's six pictures, and the unreadable one whose camera is unknown.
    EXPECT_EQ(index.entries().size(), 7u);

    // 12:00:02 to 12:00:05 in local time: positions 2 to 5.
    TimeStamp start;
    TimeStamp end;
    ASSERT_TRUE(start.setLocal(15, 7, 2005, 12, 0, 2, 0));
    ASSERT_TRUE(end.setLocal(15, 7, 2005, 12, 0, 5, 0));
    IndexRange times = all();
    times.startMs = start.toMs();
    times.endMs = end.toMs();
    ASSERT_TRUE(index.build(reader_, times));
    ASSERT_EQ(index.entries().size(), 4u);
    EXPECT_EQ(index.entries().front().position, 2);
    EXPECT_EQ(index.from(), 2);
    EXPECT_EQ(index.to(), 5);
    EXPECT_EQ(index.beyondFile(), 0);

    // A start alone runs to the end of the recording, whose last slots the file lacks; an
    // end alone starts at its beginning.
    IndexRange fromStart = all();
    fromStart.startMs = start.toMs();
    ASSERT_TRUE(index.build(reader_, fromStart));
    EXPECT_EQ(index.from(), 2);
    EXPECT_EQ(index.to(), 17);
    EXPECT_EQ(index.beyondFile(), 2);
    IndexRange toEnd = all();
    toEnd.endMs = end.toMs();
    ASSERT_TRUE(index.build(reader_, toEnd));
    EXPECT_EQ(index.from(), 0);
}

TEST_F(TrackIndexTest, ReportsProgressAndCanBeCancelled) {
    TrackIndex index;
    int64_t last = 0;
    int64_t total = 0;
    ASSERT_TRUE(index.build(reader_, all(), [&](int64_t done, int64_t all) {
        last = done;
        total = all;
        return true;
    }));
    EXPECT_EQ(last, total);
    EXPECT_EQ(total, 32); // both passes over the 16 held positions
    EXPECT_FALSE(index.build(reader_, all(), [](int64_t, int64_t) { return false; }));
    EXPECT_TRUE(index.entries().empty());
}

} // namespace
