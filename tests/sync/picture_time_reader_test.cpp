// The time index read from a track file: every readable header once, the rest counted.
#include "sync/picture_time_reader.h"

#include "base/time_stamp.h"
#include "testkit/header_writer.h"
#include "testkit/track_writer.h"
#include "track/local_track_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

int64_t msAt(int second) {
    TimeStamp t;
    t.setLocal(15, 7, 2005, 12, 0, second, 0, false);
    return t.toMs();
}

TEST(PictureTimeReader, IndexesReadableHeadersAndCountsTheRest) {
    // Six slots, wrapped at slot 2, so position p lives in slot (2 + p) mod 6. Position 1 has
    // no valid date (month 13), position 4 was stamped after the clock was set back, and the
    // last slot (position 3) is cut off the file.
    testkit::TrackBuilder track(
        {.slotSizeKiB = 1, .slotCount = 6, .writeIndex = 2, .wrapped = true});
    const int seconds[] = {0, 10, 20, 30, 5, 50};
    for (int p = 0; p < 6; ++p) {
        testkit::TypedHeaderSpec spec;
        spec.second = seconds[p];
        spec.month = p == 1 ? 13 : 7;
        spec.camera = p == 2 ? 3 : 0;
        track.setRecord((2 + p) % 6, testkit::pictureRecord(testkit::typedHeader(spec),
                                                            {1, 2, 3, 4}, track.slotSize()));
    }
    testkit::Bytes bytes = track.bytes();
    bytes.resize(bytes.size() - track.slotSize());
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vidoria_sync_" + std::to_string(::getpid()) + ".trk"))
                                 .string();
    ASSERT_TRUE(testkit::writeFile(path, bytes));

    CLocalTrackAccessOrlo reader;
    ASSERT_TRUE(reader.initialize());
    ASSERT_TRUE(reader.open(path));
    int64_t lastDone = -1;
    const tracksync::TrackTimes read =
        tracksync::readPictureTimes(reader, [&](int64_t done, int64_t total) {
            EXPECT_EQ(total, 5);
            lastDone = done;
            return true;
        });
    std::filesystem::remove(path);

    EXPECT_EQ(lastDone, 5);
    EXPECT_EQ(read.unreadable, 1);
    EXPECT_EQ(read.beyondFile, 1);
    EXPECT_FALSE(read.cancelled);
    ASSERT_EQ(read.times.size(), 4u);
    const int32_t order[] = {0, 4, 2, 5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.times[i].position, order[i]);
        EXPECT_EQ(read.times[i].timeMs, msAt(seconds[order[i]]));
    }
    EXPECT_EQ(read.times[2].camera, 3);
    EXPECT_STREQ(reader.messageText(), "");
}

} // namespace
