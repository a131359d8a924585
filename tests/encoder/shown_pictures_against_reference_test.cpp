// Every picture the track reader shows or hands to export, on tracks with damaged streams,
// holds the pixels of its own position and of no other: each is rebuilt here from the
// reference reading of that position's streams (or found absent when the reference rejects its
// first field), in field view and frame view, at every scale step, walked forwards and
// backwards so that a damaged picture always follows a different one.
#include "encoder/reference_decoder.h"

#include "decode/colour_conversion.h"
#include "decode/field_codec_core.h"
#include "testkit/demo_tracks.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"
#include "testkit/track_writer.h"
#include "text/text.h"
#include "track/local_track_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace testkit;

constexpr int kFieldLines = 288;
constexpr int kFrameLines = 576;

// The visible window of a 625-line picture at each step: left, top (stored rows from the
// bottom), width, height.
struct Window {
    int left, top, width, height;
};
constexpr Window kWindows[4] = {
    {12, 6, 684, 568}, {6, 3, 342, 284}, {3, 1, 171, 142}, {2, 1, 84, 70}};

// What one frame of the hand-made track does to its two field streams.
struct FrameDamage {
    const char* name;
    std::function<Bytes(const Bytes&)> first;
    std::function<Bytes(const Bytes&)> second;
};

Bytes intact(const Bytes& stream) {
    return stream;
}

std::vector<FrameDamage> frameDamages() {
    return {
        {"intact", intact, intact},
        {"first field header", [](const Bytes& s) { return withSecondHeaderByte(s, 1); }, intact},
        {"second field cut in a middle slice", intact,
         [](const Bytes& s) { return truncatedInsideSlice(s, 20); }},
        {"first field invalid symbol",
         [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 19); }, intact},
        {"second field cut in its last slice", intact,
         [](const Bytes& s) { return truncatedInsideSlice(s, 3); }},
        {"first field stray sync word", [](const Bytes& s) { return withStraySyncWord(s, 0); },
         intact},
        {"first field cut in its last slice",
         [](const Bytes& s) { return truncatedInsideSlice(s, 3); }, intact},
        {"both fields rejected", [](const Bytes& s) { return withParityByte(s, 0x42); },
         [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 40); }},
        {"second field invalid symbol", intact,
         [](const Bytes& s) { return withInvalidChrominanceSymbol(s, 1); }},
    };
}

// A 625-line track of two field records per frame, flagged and timed as a pair; each frame a
// different scene; the streams of every position as the track holds them.
struct DamagedTrack {
    Bytes bytes;
    std::vector<Bytes> streams; // by position
};

DamagedTrack makeDamagedTrack() {
    const std::vector<FrameDamage> damages = frameDamages();
    DamagedTrack track;
    std::vector<Bytes> records;
    size_t largest = 0;
    for (size_t frame = 0; frame < damages.size(); ++frame) {
        const SceneFrame scene = renderScene(static_cast<int>(frame) * 7 + 2, 720, kFrameLines);
        const YCbCrFrame ycbcr = ycbcrFromRgb(scene.rgb.data(), scene.width, scene.height);
        for (int field = 0; field < 2; ++field) {
            const Bytes sound = encodeField(ycbcr, field, EncoderSettings{});
            const Bytes stream =
                field == 0 ? damages[frame].first(sound) : damages[frame].second(sound);
            const uint8_t flags =
                field == 0 ? kFirstFieldFlag | kFieldPictureFlag : kFieldPictureFlag;
            // The second field one millisecond after the first, so that the two pair.
            const Bytes header =
                fieldCodecHeader(VideoStandard::Lines625, flags, static_cast<uint16_t>(field),
                                 static_cast<uint32_t>(2 * frame + field + 1), 0);
            track.streams.push_back(stream);
            records.push_back(fieldRecord(header, stream));
            largest = std::max(largest, records.back().size());
        }
    }
    const auto slotKiB = static_cast<uint16_t>((largest + 1023) / 1024);
    TrackBuilder builder(
        {.slotSizeKiB = slotKiB, .slotCount = records.size() + 1, .writeIndex = records.size()});
    for (size_t i = 0; i < records.size(); ++i) {
        builder.setRecord(static_cast<uint32_t>(i),
                          pictureRecord(Bytes(records[i].begin(), records[i].begin() + 512),
                                        Bytes(records[i].begin() + 516, records[i].end()),
                                        builder.slotSize()));
    }
    track.bytes = builder.bytes();
    return track;
}

// The whole decoded picture (rows 3 x rowLength bytes apart, bottom row first) that the
// reference reading gives for the streams, or none when it rejects the first one.
struct Expected {
    Bytes rows;
    int rowLength = 0;
    PictureDamage damage = PictureDamage::None;
};

void putField(const reference::DecodedField& field, int step, int rowLength, int height,
              Bytes& rows) {
    const int width = 720 >> step;
    const size_t stride = static_cast<size_t>(rowLength) * 3;
    for (int i = 0; i < std::min(field.heights[0], height); ++i) {
        const auto plane = [&](int p) {
            return field.planes[p].data() + static_cast<size_t>(i) * field.planeWidths[p];
        };
        const int line = step == 0 ? 2 * i + field.parity : i; // 625-line placement
        fieldcodec::convertRowFloat(plane(0), plane(1), plane(2),
                                    rows.data() + (height - 1 - line) * stride, width);
    }
}

std::optional<Expected> expectedPicture(const Bytes& first, const Bytes* second, int step) {
    const reference::DecodedField one = reference::decodeField(first, kFieldLines, step);
    if (one.error != reference::NoError) {
        return std::nullopt;
    }
    Expected e;
    const int width = 720 >> step;
    e.rowLength = (width + 3) & ~3;
    const int height = step == 0 ? kFrameLines : kFrameLines >> step;
    e.rows.assign(static_cast<size_t>(e.rowLength) * 3 * height, 0);
    putField(one, step, e.rowLength, height, e.rows);
    if (step > 0) {
        return e; // the reduced steps use the first field alone
    }
    std::optional<reference::DecodedField> two;
    if (second != nullptr) {
        two = reference::decodeField(*second, kFieldLines, 0);
        if (two->error != reference::NoError) {
            e.damage = PictureDamage::SecondField;
            two.reset();
        }
    }
    if (two) {
        putField(*two, 0, e.rowLength, height, e.rows);
        return e;
    }
    // A field alone: each display line it left empty copies the line below it on screen, the
    // bottom line the one above.
    const size_t stride = static_cast<size_t>(e.rowLength) * 3;
    for (int d = 1 - one.parity; d < height; d += 2) {
        const int source = d + 1 < height ? d + 1 : d - 1;
        std::copy_n(e.rows.data() + (height - 1 - source) * stride, stride,
                    e.rows.data() + (height - 1 - d) * stride);
    }
    return e;
}

// The visible rows of a picture, row by row.
Bytes visibleRows(const uint8_t* pixels, int width, int height, int rowLength) {
    Bytes out;
    for (int row = 0; row < height; ++row) {
        const uint8_t* p = pixels + static_cast<size_t>(row) * rowLength * 3;
        out.insert(out.end(), p, p + static_cast<size_t>(width) * 3);
    }
    return out;
}

class ShownPictures : public ::testing::Test {
protected:
    void SetUp() override {
        fieldcodec::forceFieldCodecCore(fieldcodec::CoreKind::Plain);
        folder_ = std::filesystem::temp_directory_path() /
                  ("vidoria_shown_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        fieldcodec::forceFieldCodecCore(fieldcodec::CoreKind::Simd);
        std::filesystem::remove_all(folder_);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

// Checks the picture the reader shows at its position, and the one export takes, against the
// expected one.
void expectShown(CLocalTrackAccessOrlo& reader, TrackPosition position,
                 const std::optional<Expected>& expected, int step) {
    EXPECT_EQ(reader.currentPosition(), position);
    const PictureInfo info = reader.fillPictureInfo();
    EXPECT_EQ(info.index, position); // the description names the position either way
    if (!expected) {
        EXPECT_FALSE(reader.hasPicture());
        EXPECT_EQ(reader.pictureDamage(), PictureDamage::Rejected);
        EXPECT_EQ(info.damage, PictureDamage::Rejected);
        EXPECT_EQ(reader.processedPixels(), nullptr);
        ASSERT_NE(reader.statusText(), nullptr);
        EXPECT_STREQ(reader.statusText(), lookupText("pic-damaged"));
        return;
    }
    ASSERT_TRUE(reader.hasPicture());
    EXPECT_EQ(reader.pictureDamage(), expected->damage);
    EXPECT_EQ(info.damage, expected->damage);
    const Window w = kWindows[step];
    const RgbImage& shown = reader.shownPicture();
    ASSERT_EQ(shown.width, w.width);
    ASSERT_EQ(shown.height, w.height);
    ASSERT_EQ(shown.rowLength, expected->rowLength);
    const uint8_t* window =
        expected->rows.data() + (static_cast<size_t>(w.top) * expected->rowLength + w.left) * 3;
    const Bytes want = visibleRows(window, w.width, w.height, expected->rowLength);
    EXPECT_TRUE(visibleRows(shown.pixels, w.width, w.height, shown.rowLength) == want);
    const uint8_t* exported = reader.processedPixels();
    ASSERT_NE(exported, nullptr);
    EXPECT_TRUE(visibleRows(exported, w.width, w.height, shown.rowLength) == want);
}

TEST_F(ShownPictures, EveryPositionShowsItsOwnStreamsOrNothing) {
    const DamagedTrack track = makeDamagedTrack();
    const std::vector<FrameDamage> damages = frameDamages();
    ASSERT_TRUE(writeFile(path("damaged.trk"), track.bytes));
    CLocalTrackAccessOrlo reader;
    ASSERT_TRUE(reader.initialize());
    ASSERT_TRUE(reader.open(path("damaged.trk")));
    const auto count = static_cast<TrackPosition>(track.streams.size());
    ASSERT_EQ(reader.pictureCount(), count);
    for (const bool pairing : {false, true}) {
        reader.setFieldPairing(pairing);
        for (int step = 0; step <= 3; ++step) {
            reader.setDecoderScaleStep(step);
            // Forwards, then backwards: every damaged picture follows a sound, different one.
            std::vector<TrackPosition> order;
            for (TrackPosition p = 0; p < count; ++p) {
                order.push_back(p);
            }
            for (TrackPosition p = count - 1; p >= 0; --p) {
                order.push_back(p);
            }
            for (const TrackPosition p : order) {
                const size_t frame = static_cast<size_t>(p) / 2;
                SCOPED_TRACE(std::string(damages[frame].name) + ", position " + std::to_string(p) +
                             ", step " + std::to_string(step) + (pairing ? ", frames" : ""));
                ASSERT_TRUE(reader.moveTo(p, true));
                const Bytes& first = track.streams[pairing ? 2 * frame : static_cast<size_t>(p)];
                const Bytes* second = pairing ? &track.streams[2 * frame + 1] : nullptr;
                expectShown(reader, p, expectedPicture(first, second, step), step);
            }
        }
    }
}

// The shown picture of a position read first in a fresh reader; none when nothing is shown.
std::optional<Bytes> freshPicture(const std::string& trackPath, TrackPosition position,
                                  bool pairing) {
    CLocalTrackAccessOrlo fresh;
    EXPECT_TRUE(fresh.initialize());
    EXPECT_TRUE(fresh.open(trackPath));
    fresh.setFieldPairing(pairing);
    fresh.moveTo(position, true);
    if (!fresh.hasPicture()) {
        return std::nullopt;
    }
    const RgbImage& shown = fresh.shownPicture();
    return visibleRows(shown.pixels, shown.width, shown.height, shown.rowLength);
}

// The demo's damaged track (as vidoria-mktrack --preset damaged writes it): whatever was
// shown before, a position shows what it shows when it is the first picture a reader reads,
// which can hold nothing of another position.
TEST_F(ShownPictures, DemoDamagedTrackShowsTheSameWhateverCameBefore) {
    DemoTrackSpec spec;
    spec.preset = DemoPreset::Damaged;
    spec.pictures = 10;
    const std::string trackPath = path("demo.trk");
    ASSERT_TRUE(writeDemoTrackFile(spec, trackPath));
    CLocalTrackAccessOrlo reader;
    ASSERT_TRUE(reader.initialize());
    ASSERT_TRUE(reader.open(trackPath));
    int damaged = 0;
    for (const bool pairing : {false, true}) {
        reader.setFieldPairing(pairing);
        for (TrackPosition p = 0; p < reader.pictureCount(); ++p) {
            SCOPED_TRACE("position " + std::to_string(p) + (pairing ? ", frames" : ""));
            reader.moveTo(p, true);
            damaged += reader.pictureDamage() != PictureDamage::None;
            const std::optional<Bytes> alone = freshPicture(trackPath, p, pairing);
            ASSERT_EQ(reader.hasPicture(), alone.has_value());
            if (alone) {
                const RgbImage& shown = reader.shownPicture();
                EXPECT_TRUE(visibleRows(shown.pixels, shown.width, shown.height, shown.rowLength) ==
                            *alone);
            }
        }
    }
    // The track has a rejected second field: alone in field view, paired in frame view.
    EXPECT_GE(damaged, 2);
}

} // namespace
