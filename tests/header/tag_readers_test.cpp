/*
 * Tests the two readers that header parsing builds on, using hand-made byte ranges.
 * CTagChunkReader is first told which tags go to which destinations and then copies matching chunk
 * values while walking a body once. CTagListReader is a cursor instead: openList places it on the
 * first record, the record calls describe the current one, and nextRecord moves on until the tag
 * is kEndTag. In both, the lengths in the data decide how far to step, so much of the testing is
 * about lengths that do not fit.
 */
#include "header/tag_chunk_reader.h"
#include "header/tag_list_reader.h"
#include "testkit/header_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testkit::Bytes;
using testkit::infoChunk;
using testkit::join;

namespace {

// A chunk body and whether walking it to its end should succeed.
struct WalkCase {
    const char* name;
    Bytes body;
    bool succeeds;
};

// A chunk is a 4-byte tag, a 4-byte signed length and the value. A rest shorter than those 8 bytes
// ends the walk with success, while a complete head whose length is negative or reaches too far
// makes it fail.
TEST(TagChunkReader, WalkSucceedsOrFailsByChunkLengths) {
    const Bytes seven = {'C', 'M', 'I', 'D', 4, 0, 0};
    const std::vector<WalkCase> cases = {
        {"empty body", {}, true},
        {"seven bytes hold no chunk", seven, true},
        {"negative length", infoChunk("CMID", {}, -1), false},
        {"chunk reaches past the body", infoChunk("CMID", {1, 2, 3}, 4), false},
        {"exact fit and trailing bytes", join({infoChunk("CMID", {1, 2, 3, 4}), {9, 9}}), true},
    };
    for (const WalkCase& c : cases) {
        CTagChunkReader reader;
        uint8_t camera[4] = {};
        reader.addFixed(fourCC("CMID"), camera, 4);
        // An exact-size copy, so a read past the body shows under the sanitizers.
        const std::vector<uint8_t> body(c.body);
        EXPECT_EQ(reader.walkChunks(body.data(), body.size()), c.succeeds) << c.name;
    }
}

// A value of the wrong length is skipped whole, not cut: the 12-byte TIME leaves the 8-byte
// destination at its old 7s. The walk steps on by the chunk's own length and still finds CMID at
// offset 20.
TEST(TagChunkReader, FixedValueNeedsTheExactLengthAndTheWalkGoesOn) {
    CTagChunkReader reader;
    uint8_t time[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    uint8_t camera[4] = {};
    reader.addFixed(fourCC("TIME"), time, 8);
    reader.addFixed(fourCC("CMID"), camera, 4);
    const Bytes body = join({infoChunk("TIME", Bytes(12, 1)), infoChunk("CMID", {4, 3, 2, 1})});
    ASSERT_TRUE(reader.walkChunks(body.data(), body.size()));
    EXPECT_EQ(time[0], 7);
    EXPECT_EQ(time[7], 7);
    EXPECT_EQ(camera[0], 4);
    EXPECT_EQ(camera[3], 1);
}

// Unlike fixed values, texts are cut to fit. The capacity includes the terminator, so 4 bytes hold
// "ABC", and what follows a NUL in the value is ignored.
TEST(TagChunkReader, TextStopsAtNulAndAtCapacity) {
    CTagChunkReader reader;
    char name[8] = "xxxxxxx";
    char serial[4] = "xxx";
    reader.addText(fourCC("CMNM"), name, sizeof name);
    reader.addText(fourCC("DVSN"), serial, sizeof serial);
    const Bytes body = join({infoChunk("CMNM", {'G', 'a', 't', 'e', 's', 0, 'X', 'Y'}),
                             infoChunk("DVSN", {'A', 'B', 'C', 'D', 'E'})});
    ASSERT_TRUE(reader.walkChunks(body.data(), body.size()));
    EXPECT_STREQ(name, "Gates");
    EXPECT_STREQ(serial, "ABC");
}

// One tag may have several destinations, and a single chunk serves each of them. A span entry
// stores a pointer into the body instead of copying, so it is usable only while the body lives.
TEST(TagChunkReader, EntriesApplyInRegistrationOrderAndClearTagsRemovesThem) {
    CTagChunkReader reader;
    uint8_t first[2] = {};
    uint8_t second[2] = {};
    const uint8_t* span = nullptr;
    int32_t spanLength = 0;
    const uint8_t* spanOnly = nullptr;
    reader.addFixed(fourCC("DTYP"), first, 2);
    reader.addFixed(fourCC("DTYP"), second, 2);
    reader.addSpan(fourCC("DTYP"), &span, &spanLength);
    reader.addSpan(fourCC("DTYP"), &spanOnly);
    // Two text entries on one destination: the later registration wins.
    char text[8] = {};
    reader.addText(fourCC("CMNM"), text, sizeof text);
    // Applied in the other order, the capacity of 8 would win and leave "long". With the 3-byte
    // entry last, two characters and the terminator remain.
    reader.addText(fourCC("CMNM"), text, 3);
    const Bytes body =
        join({infoChunk("DTYP", {5, 6}), infoChunk("CMNM", testkit::infoText("long"))});
    ASSERT_TRUE(reader.walkChunks(body.data(), body.size()));
    EXPECT_EQ(first[1], 6);
    EXPECT_EQ(second[1], 6);
    // The value begins after the 8-byte chunk head.
    EXPECT_EQ(span, body.data() + 8);
    EXPECT_EQ(spanLength, 2);
    EXPECT_EQ(spanOnly, body.data() + 8);
    EXPECT_STREQ(text, "lo");

    reader.clearTags();
    const Bytes other = infoChunk("DTYP", {8, 9});
    // With no entries left the walk still succeeds, and the former destination keeps 6 instead of
    // taking 9.
    ASSERT_TRUE(reader.walkChunks(other.data(), other.size()));
    EXPECT_EQ(first[1], 6);
}

// There is no rollback: CMID is copied before the TIME chunk with its impossible length is
// reached. Callers must check the result before they trust their destinations.
TEST(TagChunkReader, FailedWalkKeepsWhatWasFilled) {
    CTagChunkReader reader;
    uint8_t camera[4] = {};
    reader.addFixed(fourCC("CMID"), camera, 4);
    const Bytes body = join({infoChunk("CMID", {3, 0, 0, 0}), infoChunk("TIME", {}, 100)});
    EXPECT_FALSE(reader.walkChunks(body.data(), body.size()));
    EXPECT_EQ(camera[0], 3);
}

// The tags and offsets a walk visits.
struct Visit {
    uint16_t tag;
    size_t offset;
    // Lets the tests compare whole vectors of visits with EXPECT_EQ.
    bool operator==(const Visit&) const = default;
};

// Collects the visited records and returns in endOffset where the list ended. The range must be
// one that openList accepts.
std::vector<Visit> walk(const std::vector<uint8_t>& range, size_t& endOffset) {
    std::vector<Visit> visits;
    CTagListReader list;
    EXPECT_TRUE(list.openList(range.data(), range.size()));
    for (; list.recordTag() != kEndTag; list.nextRecord()) {
        visits.push_back({list.recordTag(), list.listOffset()});
        // A record takes at least its 4-byte head, so more visits than bytes mean that the cursor
        // no longer advances. The break turns an endless loop into a failed comparison.
        if (visits.size() > range.size()) {
            break;
        }
    }
    endOffset = list.listOffset();
    return visits;
}

// A head is read only if at least one more byte follows it in the range. Of 20 bytes, offset 14
// qualifies because 14 + 4 = 18 is below 20, but offset 18 does not. The zero record at 14 is
// visited, so tag 0 does not end a list.
TEST(TagListReader, RecordsNeedOneByteAfterTheirHead) {
    // Length 10, tag 7, ten payload bytes, six zero bytes: a zero record at 14, none at 18.
    std::vector<uint8_t> range = testkit::tagRecord(7, Bytes(10, 0xAA));
    range.resize(20, 0);
    size_t end = 0;
    EXPECT_EQ(walk(range, end), (std::vector<Visit>{{7, 0}, {0, 14}}));
    EXPECT_EQ(end, 18u);

    // A head in the last four bytes of the range is not visited.
    std::vector<uint8_t> tight = join({testkit::tagRecord(3, {1, 2}), testkit::tagRecord(4, {})});
    EXPECT_EQ(walk(tight, end), (std::vector<Visit>{{3, 0}}));
    EXPECT_EQ(end, 6u);
}

// The records take 4 and 7 bytes, which puts the end tag at 11. A record without payload gives a
// null pointer, and stepping onto the end tag still returns true, so the loop condition has to
// test the tag.
TEST(TagListReader, ReadsLengthAndPayload) {
    const std::vector<uint8_t> range =
        join({testkit::tagRecord(9, {}), testkit::tagRecord(12, {5, 6, 7}), {0, 0, 0xFF, 0xFF, 0}});
    CTagListReader list;
    ASSERT_TRUE(list.openList(range.data(), range.size()));
    EXPECT_EQ(list.recordTag(), 9);
    EXPECT_EQ(list.recordLength(), 0);
    EXPECT_EQ(list.recordPayload(), nullptr);
    ASSERT_TRUE(list.nextRecord());
    EXPECT_EQ(list.recordTag(), 12);
    EXPECT_EQ(list.recordLength(), 3);
    EXPECT_EQ(list.recordPayload(), range.data() + 8);
    ASSERT_TRUE(list.nextRecord());
    EXPECT_EQ(list.recordTag(), kEndTag);
    EXPECT_EQ(list.listOffset(), 11u);
}

// A range that starts with a zero head is rejected. Four bytes are too short for a head with a
// byte behind it, so nothing is judged and the list opens already at its end.
TEST(TagListReader, EmptyListIsRejectedAndShortRangeAccepted) {
    CTagListReader list;
    const std::vector<uint8_t> empty(16, 0);
    EXPECT_FALSE(list.openList(empty.data(), empty.size()));
    EXPECT_EQ(list.recordTag(), kEndTag);
    EXPECT_FALSE(list.nextRecord());

    const std::vector<uint8_t> shortRange(4, 0);
    EXPECT_TRUE(list.openList(shortRange.data(), shortRange.size()));
    EXPECT_EQ(list.recordTag(), kEndTag);
    EXPECT_FALSE(list.openList(nullptr, 10));
}

// The first record takes 5 bytes, and the second would reach far past the 12 bytes of the range.
// The cursor stops at offset 5, reports the end tag and offers neither length nor payload, so
// callers cannot read beyond the range.
TEST(TagListReader, RecordReachingPastTheRangeEndsTheWalk) {
    // Exact-size range: the second record claims 50 payload bytes of which 3 are there.
    const std::vector<uint8_t> range =
        join({testkit::tagRecord(1, {1}), testkit::tagRecord(2, {1, 2, 3}, 50)});
    size_t end = 0;
    EXPECT_EQ(walk(range, end), (std::vector<Visit>{{1, 0}}));
    EXPECT_EQ(end, 5u);

    CTagListReader list;
    ASSERT_TRUE(list.openList(range.data(), range.size()));
    ASSERT_TRUE(list.nextRecord());
    EXPECT_EQ(list.recordLength(), 0);
    EXPECT_EQ(list.recordPayload(), nullptr);
    EXPECT_FALSE(list.nextRecord());
}

} // namespace
