#include "track/local_track_access.h"

#include "base/checksums.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "text/text.h"
#include "track_files.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testkit::Bytes;
using testkit::TrackHeaderSpec;

// Flags of the typed header: bit 0 first field, bit 2 field picture.
constexpr uint8_t kFirstField = 0x05;
constexpr uint8_t kSecondField = 0x04;

// Writes test tracks and opens them in what a test drives: the reader's face or its navigator.
class TrackFixture : public ::testing::Test {
protected:
    virtual void openPath(const std::string& path) = 0;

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
        openPath(path);
    }

    TempFolder folder;
    int files = 0;
};

// The reader's face: what the engine and the command line call.
class Navigation : public TrackFixture {
protected:
    void SetUp() override { ASSERT_TRUE(reader.initialize()); }
    void openPath(const std::string& path) override { ASSERT_TRUE(reader.open(path)); }

    CLocalTrackAccessOrlo reader;
};

// The navigator with the parts it works on, wired as the reader wires them.
class Navigator : public TrackFixture {
protected:
    void SetUp() override { ASSERT_TRUE(handoff.initialize()); }
    void openPath(const std::string& path) override {
        navigator.reset();
        ASSERT_EQ(file.open(path), nullptr);
    }
    // The picture reached is decoded and shown.
    bool showsPicture() const {
        return navigator.picturePresent() && handoff.shown().pixels != nullptr;
    }

    TrackMessages messages{nullptr};
    TrackFile file{messages};
    PictureHandoff handoff;
    TrackNavigator navigator{file, messages, handoff};
};

TEST_F(Navigator, StepsShowPicturesAndStopAtBothEnds) {
    openJpegTrack(5, 5);
    EXPECT_TRUE(navigator.step(0));
    EXPECT_TRUE(showsPicture());
    EXPECT_EQ(handoff.shown().width, 64);
    EXPECT_EQ(handoff.shown().formatFlags, RgbImage::BottomUp | RgbImage::FieldPicture);

    EXPECT_TRUE(navigator.step(-1)); // at position 0
    EXPECT_TRUE(navigator.endReached());
    EXPECT_STREQ(messages.text(), lookupText("orloerr_first"));
    EXPECT_EQ(navigator.position(), 0);
    EXPECT_TRUE(showsPicture()); // the first picture is shown again

    navigator.setPosition(3);
    EXPECT_TRUE(navigator.step(3)); // one move to 4, then the end
    EXPECT_EQ(navigator.position(), 4);
    EXPECT_TRUE(navigator.endReached());
    EXPECT_STREQ(messages.text(), lookupText("orloerr_last"));
    EXPECT_TRUE(showsPicture());

    messages.clear();
    EXPECT_TRUE(navigator.step(-2));
    EXPECT_FALSE(navigator.endReached());
    EXPECT_EQ(navigator.position(), 2);
}

TEST_F(Navigator, SteppingGoesBeyondAnUnwrappedRecording) {
    openJpegTrack(3, 6);
    navigator.setPosition(2);
    EXPECT_FALSE(navigator.step(1)); // position 3 is an empty slot
    EXPECT_EQ(navigator.position(), 3);
    EXPECT_STREQ(messages.text(), lookupText("cantreadpic"));
    EXPECT_FALSE(showsPicture());
    EXPECT_FALSE(navigator.lastMoveFiltered());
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
    EXPECT_EQ(reader.currentPosition(), 19); // the first step and 19 more
    EXPECT_EQ(reader.statusText(), nullptr); // a filtered picture is no failure: no message
    reader.setCurrentPosition(0);
    EXPECT_FALSE(reader.move(-1, false)); // the first picture, which is filtered
    EXPECT_TRUE(reader.lastMoveFiltered());
    // No "Error!" line after a filtered move.
    EXPECT_STREQ(reader.statusText(), lookupText("orloerr_first"));
}

// Moves past filtered pictures keep the picture shown before; its description goes on naming
// that picture's own position, not the filtered one the move stopped at.
TEST_F(Navigation, FilteredMovesKeepDescribingTheShownPicture) {
    std::vector<uint8_t> cameras(30, 1);
    cameras[0] = 0;
    openJpegTrack(30, 30, cameras);
    ASSERT_TRUE(reader.moveTo(0, true));
    const PictureInfo shown = reader.fillPictureInfo();
    reader.setCameraMask(0x1);
    EXPECT_FALSE(reader.move(1, true));
    EXPECT_TRUE(reader.lastMoveFiltered());
    EXPECT_EQ(reader.currentPosition(), 20);
    ASSERT_TRUE(reader.hasPicture());
    const PictureInfo& info = reader.fillPictureInfo();
    EXPECT_EQ(info.index, 0);
    EXPECT_STREQ(info.indexText, "0");
    EXPECT_STREQ(info.time, shown.time);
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
    ASSERT_TRUE(reader.moveTo(0, true));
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

// Typed headers for field pictures: the field flags and the time in milliseconds of each slot;
// a negative time leaves the slot empty (empty slots at the end lie beyond the recording). Picture
// numbers are positions + 1, and the data of position p is 40 bytes of value p, so that each record
// has a checksum of its own.
struct Field {
    uint8_t flags;
    int ms;
};
constexpr uint8_t kFramePicture = 0x00;
constexpr int kEmpty = -1;

Bytes fieldData(size_t position) {
    return Bytes(40, static_cast<uint8_t>(position));
}

class FieldPairing : public Navigator {
protected:
    void openFields(const std::vector<Field>& fields) {
        size_t recorded = fields.size();
        while (recorded > 0 && fields[recorded - 1].ms < 0) {
            --recorded;
        }
        testkit::TrackBuilder track({.slotSizeKiB = 8,
                                     .slotCount = static_cast<uint64_t>(fields.size()) + 1,
                                     .writeIndex = recorded});
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].ms < 0) {
                continue;
            }
            const Bytes header =
                typedPictureHeader(static_cast<uint32_t>(i + 1), 0, fields[i].ms, fields[i].flags);
            track.setRecord(static_cast<uint32_t>(i),
                            testkit::pictureRecord(header, fieldData(i), track.slotSize()));
        }
        openBytes(track.bytes());
        navigator.setFieldPairing(true);
    }
};

TEST_F(FieldPairing, MovesPairsAndTheShownRecord) {
    const Field f0{kFirstField, 0}, s1{kSecondField, 1}, f40{kFirstField, 40},
        s41{kSecondField, 41};
    struct Case {
        const char* name;
        std::vector<Field> fields;
        TrackPosition start;
        int delta;
        TrackPosition position;
        bool pair;
        uint32_t shown;   // picture number in buffer 1, whose header describes the picture
        uint32_t partner; // picture number in buffer 2 for a pair
    };
    const Case cases[] = {
        {"forward skips the frame's second field", {f0, s1, f40, s41}, 0, 1, 2, true, 3, 4},
        {"backward skips the frame's first field", {f0, s1, f40, s41}, 3, -1, 1, true, 1, 2},
        {"fields 2 ms apart stay alone", {f0, {kSecondField, 2}}, 0, 0, 0, false, 1, 0},
        {"a second field after a frame picture shows itself",
         {{kFramePicture, 0}, {kSecondField, 5}},
         1,
         0,
         1,
         false,
         2,
         0},
        {"a second field after another frame's field shows itself",
         {f0, {kSecondField, 5}},
         1,
         0,
         1,
         false,
         2,
         0},
        {"an unreadable partner leaves the first field alone",
         {f0, {0, kEmpty}},
         0,
         0,
         0,
         false,
         1,
         0},
        {"a second field with an unreadable first field is restored",
         {f40, {0, kEmpty}, s41},
         2,
         0,
         2,
         false,
         3,
         0},
        {"a second field at position 0 is its own partner", {s1, f40}, 0, 0, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openFields(c.fields);
        navigator.setPosition(c.start);
        ASSERT_TRUE(navigator.step(c.delta));
        // The data is no field stream: the picture is reached and found damaged, not shown.
        EXPECT_TRUE(navigator.picturePresent());
        EXPECT_FALSE(showsPicture());
        EXPECT_EQ(handoff.damage(), PictureDamage::Rejected);
        EXPECT_EQ(navigator.position(), c.position);
        EXPECT_EQ(navigator.pairShown(), c.pair);
        EXPECT_EQ(file.first().header.pictureNumber, c.shown);
        const Bytes data = fieldData(c.shown - 1);
        EXPECT_EQ(file.first().checksum, crc32Bzip2(data.data(), data.size()));
        if (c.pair) {
            EXPECT_EQ(file.second().header.pictureNumber, c.partner);
        }
    }
}

// A frame shows the data of both its fields: one whose second field was altered is marked
// modified just as one whose first field was, from either of its positions.
TEST_F(Navigation, AFrameWithAnAlteredFieldIsModified) {
    const auto scene = testkit::renderScene(3, 720, 576);
    const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
    const Bytes streams[2] = {testkit::encodeField(frame, 0, {}),
                              testkit::encodeField(frame, 1, {})};
    for (const int altered : {-1, 0, 1}) {
        SCOPED_TRACE(altered);
        testkit::TrackBuilder track(
            {.slotSizeKiB = static_cast<uint16_t>(streams[0].size() / 1024 + 2),
             .slotCount = 3,
             .writeIndex = 2});
        for (int i = 0; i < 2; ++i) {
            const uint8_t flags = i == 0 ? testkit::kFirstFieldFlag | testkit::kFieldPictureFlag
                                         : testkit::kFieldPictureFlag;
            const uint32_t crc = crc32Bzip2(streams[i].data(), streams[i].size()) ^ (i == altered);
            const Bytes header = testkit::fieldCodecHeader(testkit::VideoStandard::Lines625, flags,
                                                           static_cast<uint16_t>(i),
                                                           static_cast<uint32_t>(i + 1), crc);
            track.setRecord(static_cast<uint32_t>(i),
                            testkit::pictureRecord(header, streams[i], track.slotSize()));
        }
        openBytes(track.bytes());
        reader.setFieldPairing(true);
        for (const TrackPosition p : {0, 1}) {
            ASSERT_TRUE(reader.moveTo(p, true));
            ASSERT_TRUE(reader.hasPicture());
            ASSERT_TRUE(reader.pairShown());
            EXPECT_EQ(reader.fillPictureInfo().modified, altered >= 0 ? 1 : 0) << p;
        }
    }
}

// The pairing walk reads headers into scratch space: a step that ends filtered or failed keeps
// what describes, and what re-decodes, the shown picture.
TEST_F(FieldPairing, FilteredOrFailedStepsKeepTheShownRecord) {
    openFields({{kFirstField, 0}, {kSecondField, 1}, {kFirstField, 40}, {0, kEmpty}});
    ASSERT_TRUE(navigator.step(0));
    ASSERT_TRUE(navigator.pairShown());
    const uint32_t checksum = file.first().checksum;

    navigator.setCameraMask(0);
    EXPECT_FALSE(navigator.step(1)); // walks over 1 to 2, which is filtered
    EXPECT_TRUE(navigator.lastMoveFiltered());
    EXPECT_EQ(file.first().header.pictureNumber, 1u);
    EXPECT_EQ(file.first().checksum, checksum);

    navigator.setCameraMask(TrackNavigator::kAllCameras);
    ASSERT_TRUE(navigator.step(0));  // picture 3, a first field without a partner
    EXPECT_FALSE(navigator.step(1)); // the walk cannot read the empty slot's header
    EXPECT_STREQ(messages.text(), lookupText("cantreadpic"));
    EXPECT_EQ(file.first().header.pictureNumber, 3u);
    EXPECT_TRUE(navigator.decodeCurrent(navigator.pairShown()));
}

TEST_F(Navigation, StatusTextPrefixesErrors) {
    openJpegTrack(2, 4);
    EXPECT_EQ(reader.statusText(), nullptr);
    reader.setCurrentPosition(1);
    EXPECT_FALSE(reader.move(1, true));
    EXPECT_EQ(std::string(reader.statusText()),
              std::string(lookupText("error")) + "\n" + lookupText("cantreadpic"));
}

TEST_F(Navigation, AlteredPictureMarkFollowsTheDataChecksum) {
    const Bytes data(40, 9);
    const uint32_t crc = crc32Bzip2(data.data(), data.size());
    struct Case {
        uint32_t storedChecksum;
        uint8_t storedModified;
        char expected;
    };
    const Case cases[] = {{crc, 0, 0}, {crc + 1, 0, 1}, {0, 0, 0}, {crc, 1, 1}, {0, 1, 1}};
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 5, .writeIndex = 5});
    for (uint32_t i = 0; i < 5; ++i) {
        testkit::TypedHeaderSpec spec;
        spec.pictureNumber = i + 1;
        spec.second = static_cast<int>(i);
        spec.dataChecksum = cases[i].storedChecksum;
        spec.modified = cases[i].storedModified;
        track.setRecord(i,
                        testkit::pictureRecord(testkit::typedHeader(spec), data, track.slotSize()));
    }
    openBytes(track.bytes());
    for (TrackPosition p = 0; p < 5; ++p) {
        ASSERT_TRUE(reader.moveTo(p, true));
        EXPECT_EQ(reader.fillPictureInfo().modified, cases[p].expected) << p;
    }
}

// A field codec picture of the scene, with a typed header whose tagged info block marks two
// cells of the overlay grid.
TEST_F(Navigation, FieldCodecPictureAndItsOverlayThroughThePipeline) {
    const Bytes picture = testkit::encodeScenePicture(3, testkit::VideoStandard::Lines625);
    testkit::TypedHeaderSpec spec;
    spec.tagBlock = testkit::maskListRecord(testkit::cellMask({{3, 3}, {10, 12}}));
    Bytes record = testkit::typedHeader(spec);
    record.insert(record.end(), picture.begin() + 512, picture.end());
    testkit::TrackBuilder track(
        {.slotSizeKiB = 256, .slotCount = 1, .writeIndex = 0, .wrapped = true});
    Bytes slot(track.slotSize(), 0);
    std::copy(record.begin(), record.end(), slot.begin());
    track.setRecord(0, slot);
    openBytes(track.bytes());

    ASSERT_TRUE(reader.moveTo(0, true)); // the overlay is off until processing has been left once
    const RgbImage shown = reader.shownPicture();
    EXPECT_EQ(shown.width, 684); // the crop window of a full-size 625-line picture
    EXPECT_EQ(shown.height, 568);
    EXPECT_EQ(shown.formatFlags, RgbImage::BottomUp);
    const size_t bytes = static_cast<size_t>(shown.bytesPerRow()) * shown.height;
    const Bytes plain(shown.pixels, shown.pixels + bytes);
    EXPECT_GT(std::count(plain.begin(), plain.end(), plain[bytes / 2]), 0);
    EXPECT_LT(std::count(plain.begin(), plain.end(), plain[bytes / 2]), bytes / 4); // a scene

    ASSERT_TRUE(reader.beginProcessing());
    ASSERT_TRUE(reader.endProcessing()); // decodes again with the overlay on
    const Bytes outlined(reader.shownPicture().pixels, reader.shownPicture().pixels + bytes);
    size_t inverted = 0;
    for (size_t i = 0; i < bytes; ++i) {
        if (outlined[i] != plain[i]) {
            ASSERT_EQ(outlined[i], plain[i] ^ 0xFF) << i;
            ++inverted;
        }
    }
    EXPECT_GT(inverted, 100u); // two cell outlines
    // Export takes the picture without the overlay.
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), reader.processedPixels()));
}

} // namespace
