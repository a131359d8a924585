// Export records read back as untrusted input, and the processing history replayed from one.
#include "evidence/export_record.h"
#include "evidence/record_identity.h"
#include "evidence_track.h"

#include "platform/binary_file.h"
#include "track/local_track_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Has the form of a SHA-256 in lower-case hex, 64 digits; the same length in capitals is among the
// refused cases below.
const std::string kHash(64, 'a');

// A valid record with one member replaced (a JSON text, or "" to remove it).
std::string recordWith(const std::string& path, const std::string& value) {
    RecordJson r = RecordJson::parse(R"({
        "record": "export",
        "track": {"sha256": ")" + kHash +
                                     R"("},
        "picture": {"position": 3},
        "view": {"fieldPairing": false, "scaleStep": 1, "core": "simd"},
        "history": [{"step": "tone", "brightness": 0.1, "contrast": 0, "gamma": 0,
                     "committed": true}],
        "region": {"left": 0, "top": 0, "width": 10, "height": 10},
        "output": {"format": "bmp", "sha256": ")" +
                                     kHash + R"("}})");
    // An empty path leaves the record as it is, which gives the valid one.
    if (!path.empty()) {
        const RecordJson::json_pointer pointer(path);
        if (value.empty()) {
            // The member is erased from its parent: for "/record" the parent pointer is empty and
            // means the whole document, and back() is "record".
            r[pointer.parent_pointer()].erase(pointer.back());
        } else {
            // The value is parsed as JSON, so a string has to bring its own quotes: "\"png\"" sets
            // a string, while "4" sets a number.
            r[pointer] = RecordJson::parse(value);
        }
    }
    return r.dump();
}

TEST(ExportRecord, ReadsAValidRecord) {
    RecordedExport out;
    std::string reason;
    ASSERT_TRUE(parseExportRecord(recordWith("", ""), out, reason)) << reason;
    EXPECT_EQ(out.position, 3);
    EXPECT_EQ(out.scaleStep, 1);
    EXPECT_EQ(out.core, "simd");
    EXPECT_EQ(out.format, "bmp");
    ASSERT_EQ(out.history.steps.size(), 1u);
    EXPECT_DOUBLE_EQ(out.history.steps[0].step.tone()->brightness(), 0.1);
    EXPECT_EQ(out.history.region.width, 10);
}

TEST(ExportRecord, RefusesMalformedAndHostileRecordsWithAReason) {
    // Each case changes one member of the record that ReadsAValidRecord accepts, so the refusal
    // comes from that member. Several values sit just past a limit: 2147483648 is one more than an
    // int32_t holds, and 18446744073709551615 is the largest uint64_t, which would turn into -1 if
    // it were narrowed before the range check.
    const struct {
        std::string path;
        std::string value;
    } cases[] = {
        {"/record", "\"report\""},
        {"/record", ""},
        {"/picture/position", "-1"},
        {"/picture/position", "2147483648"},
        {"/picture/position", "18446744073709551615"},
        {"/picture/position", "1.5"},
        {"/picture/position", "\"3\""},
        {"/view/scaleStep", "4"},
        {"/view/core", "\"mmx\""},
        {"/view/fieldPairing", "1"},
        {"/track/sha256", "\"" + std::string(64, 'A') + "\""},
        {"/output/sha256", "\"abc\""},
        {"/output/format", "\"png\""},
        {"/history", "{}"},
        {"/history", "[{\"step\": \"rotate\"}]"},
        {"/history", "[{\"step\": \"filter\", \"kind\": 6, \"strength\": 1}]"},
        {"/history", "[{\"step\": \"filter\", \"kind\": 0, \"strength\": 2}]"},
        {"/history",
         "[{\"step\": \"tone\", \"brightness\": 1e300, \"contrast\": 0, \"gamma\": 0}]"},
        {"/history", "[{\"step\": \"grey\", \"red\": 2147483647, \"green\": 0, \"blue\": 0}]"},
        {"/history", "[{\"step\": \"blackbox\", \"left\": 0, \"top\": 0, \"right\": 1}]"},
        {"/history", "[{\"step\": \"tone\", \"brightness\": 0, \"contrast\": 0, \"gamma\": 0, "
                     "\"committed\": \"yes\"}]"},
        {"/region/width", "0"},
        {"/region", "[]"},
    };
    for (const auto& c : cases) {
        RecordedExport out;
        std::string reason;
        EXPECT_FALSE(parseExportRecord(recordWith(c.path, c.value), out, reason))
            << c.path << " = " << c.value;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(reason.find('\n'), std::string::npos);
    }
    // These texts are passed directly because recordWith can only produce well-formed objects. The
    // 100000 brackets would exhaust the stack of a parser that recurses without a depth limit, and
    // the run of blanks is one byte longer than kMaxRecordBytes.
    for (const std::string& text :
         {std::string(), std::string("not json"), std::string("[1, 2]"), std::string(100000, '['),
          std::string(kMaxRecordBytes + 1, ' '),
          std::string("{\"record\": \"export\"") + std::string(20, '{')}) {
        RecordedExport out;
        std::string reason;
        EXPECT_FALSE(parseExportRecord(text, out, reason)) << text.substr(0, 40);
        EXPECT_FALSE(reason.empty());
    }
}

TEST(ExportRecord, TooManyStepsAreRefused) {
    RecordJson steps = RecordJson::array();
    // The <= is deliberate: it makes kMaxHistorySteps + 1 steps, the smallest count above the
    // limit.
    for (size_t i = 0; i <= kMaxHistorySteps; ++i) {
        steps.push_back({{"step", "grey"}, {"red", 1}, {"green", 1}, {"blue", 1}});
    }
    RecordedExport out;
    std::string reason;
    EXPECT_FALSE(parseExportRecord(recordWith("/history", steps.dump()), out, reason));
}

// A picture of random bytes, 3-byte pixels, rows 4-byte aligned.
std::vector<uint8_t> randomPicture(int width, int height) {
    std::mt19937 random(7);
    // Rows are rounded up to a multiple of 4 bytes: at width 37 the 111 pixel bytes become (111 +
    // 3) / 4 * 4 = 112, so 23 rows take 2576 bytes. The padding is filled with random bytes too.
    std::vector<uint8_t> pixels(static_cast<size_t>((width * 3 + 3) / 4 * 4) * height);
    for (uint8_t& b : pixels) {
        b = static_cast<uint8_t>(random());
    }
    return pixels;
}

std::vector<uint8_t> outputBytes(const ImageProcessor& processor) {
    const RgbImage out = processor.output();
    // rowLength counts pixels, hence the factor 3. The range covers whole rows, so a comparison
    // also sees whatever lies between the picture's width and rowLength.
    const size_t bytes = static_cast<size_t>(out.rowLength) * 3 * out.height;
    return {out.pixels, out.pixels + bytes};
}

TEST(ProcessingHistory, ReplayGivesTheShownPictureExactly) {
    const int width = 37;
    const int height = 23;
    const std::vector<uint8_t> picture = randomPicture(width, height);
    ImageProcessor shown;
    ASSERT_TRUE(shown.start(picture.data(), width, width, height, 4));
    shown.setToneValues(0.1, 0.3, -0.2);
    shown.applyStep();
    shown.selectFilter(FilterStage::Highpass2);
    shown.setStrength(0.37);
    shown.applyStep();
    shown.blacken(30, 20, 3, 2);
    shown.toGrey(0.299, 0.587, 0.114);
    shown.setToneValues(0.0, 0.5, 0.0); // pending, shown but not applied
    shown.selectFilter(FilterStage::Blur);
    shown.setStrength(0.8);
    shown.undo(nullptr); // drops the pending changes
    shown.setToneValues(-0.05, 0.0, 0.25);
    shown.selectFilter(FilterStage::Edges);
    shown.setStrength(0.5);
    shown.render();

    const std::vector<HistoryStep> history = historyOf(shown);
    // Tone, Highpass2, the black box and grey are steps 0 to 3. The tone and blur set before undo
    // are gone, and the last tone and Edges follow as 4 and 5, still pending, which makes six.
    ASSERT_EQ(history.size(), 6u);
    EXPECT_FALSE(history[4].committed);
    // The history goes through JSON text and back, so strengths such as 0.37 must survive their
    // decimal form closely enough for the byte-for-byte comparison at the end.
    const std::string text = historyToJson(history).dump();
    std::vector<HistoryStep> read;
    std::string reason;
    ASSERT_TRUE(historyFromJson(RecordJson::parse(text), read, reason)) << reason;

    ImageProcessor replayed;
    // The replay has to start from the same unprocessed picture with the same dimensions;
    // otherwise equal steps would still give different bytes.
    ASSERT_TRUE(replayed.start(picture.data(), width, width, height, 4));
    ASSERT_TRUE(replayHistory(replayed, read));
    EXPECT_EQ(outputBytes(replayed), outputBytes(shown));
}

TEST(ExportRecord, NamesTheShownPicturesPositionAfterAFilteredMove) {
    // Camera 1 at position 0, camera 2 after it for longer than one move looks ahead.
    constexpr uint32_t kCount = TrackNavigator::kMoveAttempts + 5;
    const testkit::Bytes jpeg = testkit::encodeJpeg(testkit::colourBarsRgb(32, 16), 32, 16, 90);
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = kCount, .writeIndex = kCount});
    for (uint32_t p = 0; p < kCount; ++p) {
        testkit::EarlyHeaderSpec spec;
        spec.pictureNumber = p + 1;
        spec.firstPictureNumber = 1;
        spec.lastPictureNumber = 100000;
        spec.second = static_cast<int>(p);
        testkit::Bytes header = testkit::earlyHeader(spec);
        // Overwritten after earlyHeader has built the header. Positions 1 to kCount - 1 carry 1
        // here, which is kMoveAttempts + 4 records in a row that mask 0x1 filters out.
        header[48] = p == 0 ? 0 : 1; // the camera the filter reads
        track.setRecord(p, testkit::pictureRecord(header, jpeg, 8192));
    }
    constexpr const char* kPath = "evidence-filtered.trk";
    const testkit::Bytes bytes = track.bytes();
    platform::setMemoryFile(kPath, bytes.data(), bytes.size());
    CLocalTrackAccessOrlo reader;
    ASSERT_TRUE(reader.initialize());
    ASSERT_TRUE(reader.open(kPath));
    ASSERT_TRUE(reader.moveTo(0, true));
    ASSERT_TRUE(reader.hasPicture());
    // The move ends filtered on a later position; position 0's picture stays shown.
    reader.setCameraMask(0x1);
    EXPECT_FALSE(reader.move(1, true));
    ASSERT_TRUE(reader.lastMoveFiltered());
    ASSERT_TRUE(reader.hasPicture());
    // The test depends on this difference: if the reader still stood on position 0, evidence
    // wrongly taken from currentPosition() would pass as well.
    ASSERT_GT(reader.currentPosition(), 0);
    const RecordJson shown = shownPictureEvidence(reader);
    EXPECT_EQ(shown["picture"]["position"], 0);
    EXPECT_EQ(shown["picture"]["slot"], 0);
    // Picture numbers were written as p + 1, so 1 identifies the record at position 0.
    EXPECT_EQ(shown["picture"]["header"]["pictureNumber"], 1);
    reader.close();
    platform::setMemoryFile(kPath, nullptr, 0);
}

TEST(RecordIdentity, WritesTimesAndOffsetsInFixedForms) {
    EXPECT_EQ(utcText(0), "1970-01-01T00:00:00.000Z");
    // 1121414401 whole seconds and 1 ms; the milliseconds are padded to three digits.
    EXPECT_EQ(utcText(1121414401001), "2005-07-15T08:00:01.001Z");
    // A time before 1970 has to round down, not towards zero: -1 ms belongs to the second before
    // the epoch, with 999 ms in it.
    EXPECT_EQ(utcText(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(utcOffsetText(3600), "+01:00");
    // 12600 s is 3 h 30 min. The sign stands once in front, and the minutes are written without
    // one.
    EXPECT_EQ(utcOffsetText(-12600), "-03:30");
    const RecordJson identity =
        recordIdentity({"p", "1", "case 1", std::nullopt}, {"t.trk", 5, kHash}, 1121414401001);
    EXPECT_EQ(identity["timeZone"]["name"], "Europe/Berlin");
    // The offset follows from the time passed in, which falls in July and so in Berlin's summer
    // time; in winter it would be +01:00.
    EXPECT_EQ(identity["timeZone"]["utcOffset"], "+02:00");
    EXPECT_EQ(identity["case"], "case 1");
    // A value given as std::nullopt leaves its member out altogether instead of writing a null.
    EXPECT_FALSE(identity.contains("examiner"));
    EXPECT_EQ(identity["track"]["sha256"], kHash);
}

} // namespace
