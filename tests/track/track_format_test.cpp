/*
 * Checks how a file's first bytes and its last four are recognised as a version 5 track, an early
 * track or a single picture, and how the resulting layout maps positions to slots and file
 * offsets. Most cases build a head with the test writers, alter one value and pass it through
 * recognize, which stands in for the reader. Others call a header reader directly, past the four
 * bytes that precede the header. The layout's recorded range feeds the slot mapping, and a last
 * part checks how much picture data a slot can hold.
 */
#include "track/track_format.h"

#include "base/bytes.h"
#include "base/log.h"
#include "testkit/track_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testkit::Bytes;
using testkit::TrackHeaderSpec;

class RecordingSink : public LogSink {
public:
    // Copies the text, because the view may refer to a buffer that is gone once the call returns.
    void write(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

// Recognises a whole file held in memory, as the reader does.
std::optional<TrackLayout> recognize(const Bytes& file) {
    // A file under four bytes gets 0, which also keeps the index from wrapping below zero.
    const uint32_t trailer = file.size() >= 4 ? readLe32(&file[file.size() - 4]) : 0;
    return recognizeTrack(file.data(), file.size(), trailer);
}

Bytes padded(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

TEST(TrackFormat, Version5HeaderAndSlotMapping) {
    TrackHeaderSpec spec{.slotSizeKiB = 64, .slotCount = 10, .writeIndex = 5, .wrapped = true};
    const auto layout = recognize(testkit::trackHeadV5(spec));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->form, TrackForm::Version5);
    EXPECT_EQ(layout->slotSize, 65536u);
    EXPECT_EQ(layout->slotAreaStart, 100u);
    EXPECT_EQ(layout->range.first, 5);
    // The end is not reduced to a slot: 5 + 10 - 1 = 14, and only the mapping of a position
    // applies the remainder by the slot count.
    EXPECT_EQ(layout->range.last, 14);
    EXPECT_EQ(layout->range.count, 10);
    EXPECT_EQ(slotOfPosition(*layout, 0), 5u);
    EXPECT_EQ(slotOfPosition(*layout, 4), 9u);
    EXPECT_EQ(slotOfPosition(*layout, 5), 0u);
    EXPECT_EQ(slotOffset(*layout, 3), 100u + 3 * 65536u);
}

TEST(TrackFormat, RecordedRange) {
    struct Case {
        uint32_t n, w;
        bool wrapped;
        int64_t first, last, count;
        uint32_t clamped;
    };
    // The write index is first limited to the slot count minus one, so 10 of 10 becomes 9. A
    // wrapped ring then spans all its slots from there, 9 to 18, while one that has not wrapped
    // runs from 0 to the index minus one, 0 to 8. Index 0 without wrapping gives last = -1 and a
    // count of 0.
    for (const Case& c : {Case{10, 5, true, 5, 14, 10, 5}, Case{10, 5, false, 0, 4, 5, 5},
                          Case{10, 10, true, 9, 18, 10, 9}, Case{10, 10, false, 0, 8, 9, 9},
                          Case{10, 0, false, 0, -1, 0, 0}, Case{1, 0, true, 0, 0, 1, 0}}) {
        const RecordedRange range = recordedRange(c.n, c.w, c.wrapped);
        EXPECT_EQ(range.first, c.first);
        EXPECT_EQ(range.last, c.last);
        EXPECT_EQ(range.count, c.count);
        EXPECT_EQ(range.writeIndex, c.clamped);
    }
}

TEST(TrackFormat, SlotArithmeticIsUnsigned32Bit) {
    TrackHeaderSpec spec{
        .slotSizeKiB = 1, .slotCount = 0x7FFFFFFF, .writeIndex = 0x7FFFFFFE, .wrapped = true};
    const auto layout = recognize(testkit::trackHeadV5(spec));
    ASSERT_TRUE(layout);
    EXPECT_EQ(slotOfPosition(*layout, 1), 0u);
    // The sum 0x7FFFFFFE + 0x7FFFFFFF = 0xFFFFFFFD would overflow a signed 32-bit integer;
    // unsigned, its remainder by 0x7FFFFFFF is 0x7FFFFFFE.
    EXPECT_EQ(slotOfPosition(*layout, 0x7FFFFFFF), 0x7FFFFFFEu);
    // The slot offset needs 64 bits: a track larger than 4 GiB.
    EXPECT_EQ(slotOffset(*layout, 0x7FFFFFFE), 100u + 0x7FFFFFFEull * 1024);
}

TEST(TrackFormat, Version5Rejections) {
    struct Case {
        const char* what;
        TrackHeaderSpec spec;
    };
    for (const Case& c :
         {Case{"bad check", {.breakCheck = true}}, Case{"version 7", {.version = 7}},
          Case{"version 4", {.version = 4}}, Case{"no slots", {.slotCount = 0}},
          Case{"slot size 0", {.slotSizeKiB = 0}}}) {
        // The added 4 skips the prefix in front of the header. The temporary head lives until the
        // end of the full expression, so the pointer stays valid during the call.
        EXPECT_FALSE(readTrackHeaderV5(testkit::trackHeadV5(c.spec).data() + 4)) << c.what;
    }
    TrackHeaderSpec v6{.version = 6};
    EXPECT_TRUE(readTrackHeaderV5(testkit::trackHeadV5(v6).data() + 4));
}

TEST(TrackFormat, Version5RangeFailureWritesTheDebugLine) {
    RecordingSink sink;
    LogSink* previous = setLogSink(&sink);
    // The first is one more than a signed 32-bit integer holds. The second would turn into a
    // plausible 3 if it were cut to 32 bits before the check.
    const uint64_t tooLarge[] = {0x80000000ull, 0x100000003ull};
    for (uint64_t slotCount : tooLarge) {
        TrackHeaderSpec spec{.slotCount = slotCount};
        EXPECT_FALSE(recognize(testkit::trackHeadV5(spec)));
    }
    TrackHeaderSpec index{.slotCount = 4, .writeIndex = 0x80000000ull};
    EXPECT_FALSE(recognize(testkit::trackHeadV5(index)));
    // Put back before the assertions, since a failing ASSERT leaves the function and would leave
    // the log pointing at a destroyed sink.
    setLogSink(previous);
    // One line for each of the three refused heads; trying them as early headers afterwards adds
    // none.
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0], "CLocalTrackAccessOrlo::readTrackHdr5 Integer range exceeded!!!!\n");
}

TEST(TrackFormat, EarlyHeaderIsTriedWhenVersion5DoesNotApply) {
    TrackHeaderSpec spec{.slotSizeKiB = 32, .slotCount = 7, .writeIndex = 3};
    const auto layout = recognize(testkit::trackHeadEarly(spec));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->form, TrackForm::Early);
    EXPECT_EQ(layout->slotSize, 32768u);
    EXPECT_EQ(layout->range.count, 3);
    // Version 7 is not version 5, and its early check does not match either.
    TrackHeaderSpec seven{.version = 7};
    EXPECT_FALSE(recognize(testkit::trackHeadV5(seven)));
}

TEST(TrackFormat, EarlyHeaderRejections) {
    struct Case {
        const char* what;
        TrackHeaderSpec spec;
    };
    for (const Case& c :
         {Case{"bad check", {.breakCheck = true}}, Case{"no slots", {.slotCount = 0}},
          Case{"slot size 0", {.slotSizeKiB = 0}},
          Case{"slot count 2^31", {.slotCount = 0x80000000ull}},
          Case{"write index 2^31", {.writeIndex = 0x80000000ull}}}) {
        EXPECT_FALSE(readTrackHeaderEarly(testkit::trackHeadEarly(c.spec).data() + 4)) << c.what;
    }
}

TEST(TrackFormat, SinglePictureFraming) {
    Bytes data(88, 0x11);
    data[0] = data[1] = data[2] = data[3] = 0xFF;
    const Bytes file = testkit::singlePictureFile(data, Bytes(512, 0));
    // 88 bytes of data and 512 of header; the trailer takes up the last four bytes, so the header
    // has to start at 600 - 512 = 88.
    ASSERT_EQ(file.size(), 600u);
    const auto layout = recognize(file);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->form, TrackForm::SinglePicture);
    EXPECT_EQ(layout->slotSize, 600u);
    EXPECT_EQ(layout->slotAreaStart, 0u);
    EXPECT_EQ(layout->headerOffset, 88u);
    EXPECT_EQ(layout->range.count, 1);
    EXPECT_EQ(slotOfPosition(*layout, 0), 0u);
}

TEST(TrackFormat, MarkersAloneDoNotMakeASinglePicture) {
    // 65536 bytes with both markers: tried as a track; here its header is not valid.
    Bytes big(65536, 0);
    writeLe32(&big[0], kSinglePictureMarker);
    writeLe32(&big[65532], kSinglePictureTrailer);
    EXPECT_FALSE(recognize(big));

    // Small, with the marker but without the trailer: the same 96 header bytes are tried.
    TrackHeaderSpec spec{.slotSizeKiB = 1, .slotCount = 2};
    Bytes head = testkit::trackHeadV5(spec);
    head.resize(100);
    writeLe32(&head[0], kSinglePictureMarker); // the prefix is outside the header check
    // The prefix counts the bytes up to the slot area: 96 + 4 gives the usual 100, and the marker
    // 0xFFFFFFFF + 4 gives 0x100000003. The sum has to be made in 64 bits, or it would wrap to 3.
    const auto layout = recognize(padded(head, 1000));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->form, TrackForm::Version5);
    EXPECT_EQ(layout->slotAreaStart, 0x100000003ull);

    // Both markers but too short for a header and a data part: not a single picture.
    Bytes tiny(300, 0xFF);
    writeLe32(&tiny[296], kSinglePictureTrailer);
    EXPECT_FALSE(recognize(tiny));
}

TEST(TrackFormat, RecordDataLengthIsCutToTheSlot) {
    const Bytes record = testkit::pictureRecordWithLength(Bytes(512, 0), Bytes(10, 1), 5000, 1024);
    // Returns the stored length as it stands, although only ten bytes of data were given; cutting
    // it is left to usableDataLength.
    EXPECT_EQ(recordDataLength(record.data()), 5000);
    // A slot of 1024 bytes has 1024 - 516 = 508 left after the header and the length field.
    EXPECT_EQ(usableDataLength(5000, 1024), 508u);
    EXPECT_EQ(usableDataLength(100, 1024), 100u);
    EXPECT_FALSE(usableDataLength(0, 1024));
    EXPECT_FALSE(usableDataLength(-3, 1024));
    // A slot of 515 bytes cannot even hold those 516, so there is no usable length, whatever the
    // record claims.
    EXPECT_FALSE(usableDataLength(10, 515));
}

} // namespace
