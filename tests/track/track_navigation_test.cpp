#include "track/local_track_access.h"

#include "text/text.h"
#include "track_files.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;
using testkit::TrackHeaderSpec;

// Flags of the typed header: bit 0 first field, bit 2 field picture.
constexpr uint8_t kFirstField = 0x05;
constexpr uint8_t kSecondField = 0x04;

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(reader.initialize());
    }

    // A track of JPEG pictures one second apart, wrapped or not.
    void openJpegTrack(uint32_t count, uint32_t slots, std::vector<uint8_t> cameras = {}) {
        testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = slots, .writeIndex = count});
        for (uint32_t i = 0; i < count; ++i) {
            Bytes header = earlyPictureHeader(i + 1, static_cast<int>(i) * 10);
            header[48] = i < cameras.size() ? cameras[i] : 0;
            track.setRecord(i, testkit::pictureRecord(header, smallJpeg(), track.slotSize()));
        }
        openBytes(track.bytes());
    }

    void openBytes(const Bytes& bytes) {
        const std::string path = folder.file("nav" + std::to_string(++files) + ".trk");
        ASSERT_TRUE(testkit::writeFile(path, bytes));
        ASSERT_TRUE(reader.open(path));
    }

    TempFolder folder;
    CLocalTrackAccessOrlo reader;
    int files = 0;
};

TEST_F(Navigation, StepsShowPicturesAndStopAtBothEnds) {
    openJpegTrack(5, 5);
    EXPECT_TRUE(reader.step(0));
    EXPECT_TRUE(reader.hasPicture());
    EXPECT_EQ(reader.shownPicture().width, 64);
    EXPECT_EQ(reader.shownPicture().formatFlags, RgbImage::BottomUp | RgbImage::FieldPicture);

    EXPECT_TRUE(reader.step(-1)); // at position 0
    EXPECT_TRUE(reader.endReached());
    EXPECT_STREQ(reader.messageText(), lookupText("orloerr_first"));
    EXPECT_EQ(reader.currentPosition(), 0);
    EXPECT_TRUE(reader.hasPicture()); // the first picture is shown again

    reader.setCurrentPosition(3);
    EXPECT_TRUE(reader.step(3)); // one move to 4, then the end
    EXPECT_EQ(reader.currentPosition(), 4);
    EXPECT_TRUE(reader.endReached());
    EXPECT_STREQ(reader.messageText(), lookupText("orloerr_last"));
    EXPECT_TRUE(reader.hasPicture());

    reader.clearMessageText();
    EXPECT_TRUE(reader.step(-2));
    EXPECT_FALSE(reader.endReached());
    EXPECT_EQ(reader.currentPosition(), 2);
}

TEST_F(Navigation, SteppingGoesBeyondAnUnwrappedRecording) {
    openJpegTrack(3, 6);
    reader.setCurrentPosition(2);
    EXPECT_FALSE(reader.step(1)); // position 3 is an empty slot
    EXPECT_EQ(reader.currentPosition(), 3);
    EXPECT_STREQ(reader.messageText(), lookupText("cantreadpic"));
    EXPECT_FALSE(reader.hasPicture());
    EXPECT_FALSE(reader.lastMoveFiltered());
}

TEST_F(Navigation, CameraFilterSkipsUpToTwentyPictures) {
    openJpegTrack(30, 30, {0, 1, 1, 0});
    reader.setCameraMask(0x1);
    EXPECT_TRUE(reader.moveTo(1, true)); // 1 and 2 are camera 2: on to 3
    EXPECT_EQ(reader.currentPosition(), 3);
    EXPECT_TRUE(reader.moveTo(2, false));
    EXPECT_EQ(reader.currentPosition(), 0);

    reader.setCameraMask(0);
    EXPECT_FALSE(reader.moveTo(0, true));
    EXPECT_TRUE(reader.lastMoveFiltered());
    EXPECT_EQ(reader.currentPosition(), 19);   // the first step and 19 more
    EXPECT_EQ(reader.statusText(), nullptr); // a filtered picture is no failure: no message
    reader.report("%s", "note");
    EXPECT_STREQ(reader.statusText(), "note"); // no "Error!" line after a filtered move
}

TEST_F(Navigation, PicturesWithoutADecoderLeaveNoPicture) {
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 2, .writeIndex = 2});
    const Bytes mpeg2 =
        testkit::infoHeader({testkit::infoChunk("DTYP", Bytes{'M', 'P', 'G', '2'})});
    track.setRecord(
        0, testkit::pictureRecord(testkit::snakeHeader(1, 2), Bytes(64, 7), track.slotSize()));
    track.setRecord(1, testkit::pictureRecord(mpeg2, Bytes(64, 7), track.slotSize()));
    openBytes(track.bytes());
    for (TrackPosition p : {0, 1}) {
        EXPECT_TRUE(reader.moveTo(p, true));
        EXPECT_FALSE(reader.hasPicture());
        const PictureInfo& info = reader.fillPictureInfo();
        EXPECT_STREQ(info.date, "--.--.--");
        EXPECT_STREQ(info.indexText, "-");
    }
}

TEST_F(Navigation, SearchLandsOnTheFirstPictureAtOrAfterTheTarget) {
    openJpegTrack(12, 12); // pictures 10 s apart
    const auto timeOf = [this](TrackPosition p) {
        EXPECT_TRUE(reader.moveTo(p, true));
        return reader.currentHeader().time;
    };
    struct Case {
        int64_t target;
        TrackPosition expected;
    };
    const int64_t t6 = timeOf(6);
    const int64_t t7 = timeOf(7);
    for (const Case& c : {Case{t6 + 5000, 7}, Case{t7, 7}, Case{t6, 6}, Case{timeOf(0) - 1, 0},
                          Case{timeOf(11) + 1, 11}}) {
        reader.setSearch(c.target, 0, 11);
        while (reader.searchStep()) {
        }
        EXPECT_EQ(reader.currentPosition(), c.expected) << c.target;
        EXPECT_TRUE(reader.hasPicture());
    }
    reader.setSearch(0, 0, 0);
    EXPECT_FALSE(reader.searchStep());
    EXPECT_EQ(reader.currentPosition(), 0);
}

TEST_F(Navigation, PictureInfoDescribesTheShownPicture) {
    testkit::EarlyHeaderSpec spec;
    spec.camera = 2;
    spec.serialNumber = "SN 42";
    spec.infoText = "Tor \x81"; // code page 850: u with diaeresis
    spec.pictureNumber = 20;
    spec.pictureType = 1;
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 1, .writeIndex = 1});
    track.setRecord(
        0, testkit::pictureRecord(testkit::earlyHeader(spec), smallJpeg(), track.slotSize()));
    openBytes(track.bytes());
    ASSERT_TRUE(reader.step(0));
    const PictureInfo* first = &reader.fillPictureInfo();
    EXPECT_STREQ(first->date, "04.03.1999");
    EXPECT_STREQ(first->time, "05:06:07");
    EXPECT_STREQ(first->indexText, "0");
    EXPECT_EQ(std::string(first->camera).substr(0, 4), "03: ");
    EXPECT_STREQ(first->info, "Tor \xFC"); // Windows-1252
    EXPECT_STREQ(first->serialNumber, "SN 42");
    EXPECT_STREQ(first->marker, "A");
    EXPECT_EQ(first->width, 64);
    // The ring reuses a record only after three others.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(&reader.fillPictureInfo(), first);
    }
    EXPECT_EQ(&reader.fillPictureInfo(), first);
}

// Field pictures with typed headers; each field's time in milliseconds is given.
class FieldPairing : public Navigation {
protected:
    void openFields(const std::vector<std::pair<uint8_t, int>>& fields) {
        testkit::TrackBuilder track({.slotSizeKiB = 8,
                                     .slotCount = static_cast<uint64_t>(fields.size()),
                                     .writeIndex = fields.size()});
        for (size_t i = 0; i < fields.size(); ++i) {
            const Bytes header = typedPictureHeader(static_cast<uint32_t>(i + 1), 0,
                                                    fields[i].second, fields[i].first);
            track.setRecord(static_cast<uint32_t>(i),
                            testkit::pictureRecord(header, Bytes(40, 0), track.slotSize()));
        }
        openBytes(track.bytes());
        reader.setFieldPairing(true);
    }
};

TEST_F(FieldPairing, FieldsOneMillisecondApartFormAFrame) {
    openFields({{kFirstField, 0}, {kSecondField, 1}, {kFirstField, 40}, {kSecondField, 42}});
    ASSERT_TRUE(reader.step(0));
    EXPECT_TRUE(reader.pairShown());
    ASSERT_TRUE(reader.step(1)); // the second field of the frame is skipped
    EXPECT_EQ(reader.currentPosition(), 2);
    EXPECT_FALSE(reader.pairShown());    // 2 ms apart: shown alone
    ASSERT_TRUE(reader.moveTo(1, true)); // a second field shows with its first
    EXPECT_TRUE(reader.pairShown());
    EXPECT_EQ(reader.currentHeader().pictureNumber, 1u);
    EXPECT_EQ(reader.partnerHeader().pictureNumber, 2u);
}

TEST_F(FieldPairing, SecondFieldAtPositionZeroIsItsOwnPartner) {
    openFields({{kSecondField, 1}, {kFirstField, 40}});
    ASSERT_TRUE(reader.step(0));
    EXPECT_FALSE(reader.pairShown());
    EXPECT_EQ(reader.currentPosition(), 0);
    EXPECT_EQ(reader.currentHeader().pictureNumber, 1u);
}

TEST_F(Navigation, StatusTextPrefixesErrors) {
    openJpegTrack(2, 4);
    EXPECT_EQ(reader.statusText(), nullptr);
    reader.setCurrentPosition(1);
    EXPECT_FALSE(reader.step(1));
    EXPECT_EQ(std::string(reader.statusText()),
              std::string(lookupText("error")) + "\n" + lookupText("cantreadpic"));
}

} // namespace
