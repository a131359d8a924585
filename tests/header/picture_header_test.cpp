/*
 * Builds headers with the testkit writers, parses them into a PictureHeader and compares the
 * result code, the kind and the decoded fields. The layouts covered are the typed binary form in
 * versions 0 and 1, the early binary form, SNAKE and INFO. Buffers usually pass through
 * parseExact, and several tests parse one buffer after another into the same header, so values
 * left over from the previous parse would show. Times are compared as UTC milliseconds while the
 * calendar fields are local, so the expected hours hold for Berlin's time zone. The last test
 * hands the parsed tag block on to drawCellOverlay.
 */
#include "header/picture_header.h"

#include "base/bytes.h"
#include "base/time_stamp.h"
#include "header/cell_overlay.h"
#include "testkit/header_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using testkit::Bytes;
using testkit::infoChunk;

namespace {

// Milliseconds since 1601 of a UTC date and time.
int64_t utcMs(int year, int month, int day, int hour, int minute = 0) {
    // 134774 is the number of days from 1 January 1601 to 1 January 1970. Adding it to a day count
    // based on 1970 moves the origin to 1601, the origin of the header's time field.
    const int64_t seconds =
        (daysFromCivil(year, month, day) + 134774) * 86400 + hour * 3600 + minute * 60;
    return seconds * 1000;
}

// Parses an exact-size copy, so that any read past the declared bytes shows under ASan.
int parseExact(PictureHeader& header, const Bytes& bytes) {
    // The copy is freed on return, so tests that read tagBlock() or other fields afterwards count
    // on the header holding those bytes itself.
    const std::vector<uint8_t> copy(bytes);
    return header.parse(copy.data(), copy.size());
}

// The header is taken by value, so the caller's good bytes stay intact and can be reused for the
// next change. The offset must lie inside the bytes, as the index is not checked.
Bytes withByte(Bytes bytes, size_t offset, uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

// Covers the length limits, the damaged forms and the accepted ones in one table. Each case gets a
// fresh header, so its result cannot come from an earlier parse.
TEST(PictureHeader, ResultCodes) {
    testkit::TypedHeaderSpec v2;
    v2.version = 2;
    testkit::EarlyHeaderSpec year1960;
    year1960.year = 1960;
    testkit::EarlyHeaderSpec belowFirst;
    belowFirst.pictureNumber = 9;
    const Bytes typed = testkit::typedHeader({});
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    };
    // The damaged cases miss by a small step. The chunk past the body declares 5 bytes for a
    // 4-byte value, the binary header is one byte short of 512, and picture number 9 lies just
    // below the first number 10 that the writer puts in by default.
    const std::vector<Case> cases = {
        {"five bytes, even SNAKE", {'S', 'N', 'A', 'K', 'E'}, kHeaderTooShort},
        {"six bytes of SNAKE", {'S', 'N', 'A', 'K', 'E', 1}, kHeaderOk},
        {"INFO without a body length", {'I', 'N', 'F', 'O', 0, 0, 0}, kHeaderBadInfo},
        {"INFO with an empty body", testkit::infoHeader({}), kHeaderOk},
        {"INFO chunk past the body",
         testkit::infoHeader({infoChunk("CMID", testkit::infoU32(1), 5)}), kHeaderBadInfo},
        {"INFO chunk of negative length",
         testkit::infoHeader({infoChunk("CMID", testkit::infoU32(1), -4)}), kHeaderBadInfo},
        {"binary header of 511 bytes", Bytes(typed.begin(), typed.end() - 1),
         kHeaderBinaryTooShort},
        {"typed version 0", testkit::typedHeader({.version = 0}), kHeaderOk},
        {"typed version 1", typed, kHeaderOk},
        {"typed version 2", testkit::typedHeader(v2), kHeaderBadVersion},
        {"typed version 1, wrong check", testkit::typedHeader({.breakCheck = true}),
         kHeaderBadCheck},
        {"early", testkit::earlyHeader({}), kHeaderOk},
        {"early, year 1960", testkit::earlyHeader(year1960), kHeaderImplausible},
        {"early, number below the first", testkit::earlyHeader(belowFirst), kHeaderImplausible},
    };
    for (const Case& c : cases) {
        PictureHeader header;
        EXPECT_EQ(parseExact(header, c.bytes), c.result) << c.name;
        // The code is both returned and kept in the header, and the two must agree.
        EXPECT_EQ(header.result, c.result) << c.name;
        // After a failure the kind has to be Unreadable whatever form was recognised before the
        // parse gave up.
        if (c.result != kHeaderOk) {
            EXPECT_EQ(header.kind(), PictureKind::Unreadable) << c.name;
        }
    }
    PictureHeader header;
    // The length of 512 would be enough for a binary header, so the missing pointer alone must
    // cause this result.
    EXPECT_EQ(header.parse(nullptr, 512), kHeaderNoBuffer);
}

// Changes the lowest bit of one byte at a time and expects the header check to notice it. The loop
// ends at 502 because the stored check itself begins there.
TEST(PictureHeader, EveryFlippedByteBreaksTheVersionOneCheck) {
    const Bytes good = testkit::typedHeader({});
    for (size_t offset = 0; offset < 502; ++offset) {
        PictureHeader header;
        const Bytes bad = withByte(good, offset, static_cast<uint8_t>(good[offset] ^ 0x01));
        // Flipping the type or version word changes the form instead.
        if (offset != 38 && offset != 39 && offset != 500 && offset != 501) {
            EXPECT_EQ(header.parse(bad.data(), bad.size()), kHeaderBadCheck) << offset;
        }
    }
}

// Sets nearly each field to a value that differs from its neighbours and from the defaults, so
// that a wrong offset or width shows. The overlong strings test the cutting, and the picture
// numbers above 16 bits test the full 32-bit reads.
TEST(PictureHeader, TypedVersionOneFields) {
    testkit::TypedHeaderSpec spec;
    spec.type = 375;
    spec.milliseconds = 250;
    spec.pictureNumber = 0x01020304;
    spec.firstPictureNumber = 7;
    spec.lastPictureNumber = 0xFFFFFFF0;
    spec.pictureType = 1;
    // A value of 2 still counts as modified in the typed form. The early form treats the same
    // value as not modified, as EarlyHeaderFields shows.
    spec.modified = 2;
    spec.camera = 3;
    spec.serialNumber = std::string(25, 'S'); // only 21 bytes fit before offset 37
    spec.cameraName = std::string(40, 'C');   // at most 31 characters are taken
    spec.infoText = std::string(80, 'I');     // at most 71 characters are taken
    spec.extraText = "extra";
    spec.dataChecksum = 0xDEADBEEF;
    spec.extraValues = {10, 20, 30};
    spec.flags = 0x05;
    PictureHeader h;
    ASSERT_EQ(parseExact(h, testkit::typedHeader(spec)), kHeaderOk);
    EXPECT_EQ(h.kind(), PictureKind::TypedBinary);
    EXPECT_TRUE(h.typedBinary);
    EXPECT_EQ(h.headerType, 375);
    EXPECT_EQ(h.headerVersion, 1);
    EXPECT_EQ(h.day, 15);
    EXPECT_EQ(h.month, 7);
    EXPECT_EQ(h.year, 2005);
    EXPECT_EQ(h.hour, 12);
    EXPECT_EQ(h.milliseconds, 250);
    EXPECT_TRUE(h.timeConverted);
    EXPECT_EQ(h.time, utcMs(2005, 7, 15, 10) + 250); // summer time in Berlin
    EXPECT_EQ(h.pictureNumber, 0x01020304u);
    EXPECT_EQ(h.firstPictureNumber, 7u);
    EXPECT_EQ(h.lastPictureNumber, 0xFFFFFFF0u);
    EXPECT_EQ(h.pictureType, 1);
    EXPECT_TRUE(h.modified);
    EXPECT_TRUE(h.modifiedAsStored);
    EXPECT_EQ(h.cameraNumber, 3);
    // The 21 stored bytes carry no terminator here, and the last place goes to the NUL, so 20
    // characters remain. The camera name and the info text lose one place in the same way, giving
    // 31 and 71.
    EXPECT_EQ(std::string(h.serialNumber), std::string(20, 'S'));
    EXPECT_EQ(std::string(h.cameraName), std::string(31, 'C'));
    EXPECT_EQ(std::string(h.infoText), std::string(71, 'I'));
    EXPECT_STREQ(h.extraText, "extra");
    EXPECT_EQ(h.width, 720);
    EXPECT_EQ(h.height, 288);
    EXPECT_EQ(h.storedDataChecksum, 0xDEADBEEFu);
    ASSERT_EQ(h.extraValueCount, 3u);
    EXPECT_EQ(h.extraValues[2], 30u);
    EXPECT_TRUE(h.fieldPicture);
    EXPECT_TRUE(h.firstField);
    // The info text of this header is plain text, so there is no tag block and the pointer must be
    // null.
    EXPECT_FALSE(h.tagBlockPresent);
    EXPECT_EQ(h.tagBlock(), nullptr);
    EXPECT_FALSE(h.snake);
}

// Checks that the two flag bits are read independently and that an extra value count beyond the 32
// places is refused.
TEST(PictureHeader, VersionOneFlagsAndExtraValueCount) {
    struct Case {
        uint8_t flags;
        bool fieldPicture;
        bool firstField;
    };
    // Bit 0 marks the first field and bit 2 the field picture. 0xFA has the other six bits set and
    // these two clear, so it must give false for both.
    for (const Case& c : {Case{0x05, true, true}, Case{0x04, true, false}, Case{0x01, false, true},
                          Case{0xFA, false, false}}) {
        PictureHeader h;
        ASSERT_EQ(parseExact(h, testkit::typedHeader({.flags = c.flags})), kHeaderOk);
        EXPECT_EQ(h.fieldPicture, c.fieldPicture) << int(c.flags);
        EXPECT_EQ(h.firstField, c.firstField) << int(c.flags);
    }
    // A count above 32 yields 0 and is not cut to 32: 33 gives no values although 32 are stored.
    // Readers can therefore loop up to extraValueCount without leaving the array.
    for (const uint16_t count : {uint16_t{32}, uint16_t{33}, uint16_t{0xFFFF}}) {
        testkit::TypedHeaderSpec spec;
        spec.extraValues.assign(32, 0x11111111);
        spec.extraValueCount = count;
        PictureHeader h;
        ASSERT_EQ(parseExact(h, testkit::typedHeader(spec)), kHeaderOk);
        EXPECT_EQ(h.extraValueCount, count == 32 ? 32u : 0u) << count;
    }
}

// Writes version 1 values into a version 0 header and expects them to have no effect. The
// overwritten check at offset 502 also shows that version 0 is accepted without comparing it.
TEST(PictureHeader, VersionZeroIgnoresVersionOneFields) {
    Bytes bytes = testkit::typedHeader({.version = 0});
    bytes[128] = 2;    // info form
    bytes[368] = 3;    // extra value count
    bytes[499] = 5;    // flags
    bytes[502] = 0x5A; // header check
    PictureHeader h;
    ASSERT_EQ(parseExact(h, bytes), kHeaderOk);
    EXPECT_FALSE(h.fieldPicture);
    EXPECT_FALSE(h.firstField);
    EXPECT_EQ(h.extraValueCount, 0u);
    EXPECT_FALSE(h.tagBlockPresent);
    EXPECT_STREQ(h.infoText, "info");
}

// A typed header parses even when its date makes no sense. The fields keep what was stored, and
// timeConverted tells whether a time could be made from them, so callers must look at it before
// using the time.
TEST(PictureHeader, DatesAreNotCheckedInTypedHeaders) {
    PictureHeader h;
    const Bytes year1772 = testkit::typedHeader({.year = 1772});
    // 0x80 as a signed byte is -128, and 1900 - 128 = 1772. This is the lowest year such a byte
    // can express; read as unsigned it would give 2028.
    ASSERT_EQ(year1772[5], 0x80);
    ASSERT_EQ(parseExact(h, year1772), kHeaderOk);
    EXPECT_EQ(h.year, 1772);
    EXPECT_TRUE(h.timeConverted);

    ASSERT_EQ(parseExact(h, testkit::typedHeader({.month = 13})), kHeaderOk);
    EXPECT_EQ(h.month, 13);
    EXPECT_FALSE(h.timeConverted);

    ASSERT_EQ(parseExact(h, testkit::typedHeader({.month = 1})), kHeaderOk);
    EXPECT_EQ(h.time, utcMs(2005, 1, 15, 11)); // winter time in Berlin
}

// Places the block in the info area of an otherwise default typed header. The tests rely on the
// writer filling the rest of the 200 bytes with zeros.
Bytes tagBlockHeader(const Bytes& block) {
    testkit::TypedHeaderSpec spec;
    spec.tagBlock = block;
    return testkit::typedHeader(spec);
}

// The info text is put together by walking the records of the block: each text value is followed
// by a space while there is room within 71 characters. The tag block length is the offset at which
// the walk stopped, so it also counts records that add no text.
TEST(PictureHeader, InfoTextFromTaggedInfoBlock) {
    using testkit::textRecord;
    const Bytes mask = testkit::maskListRecord(testkit::cellMask({{0, 0}}));
    const Bytes nested = testkit::nestedListRecord({textRecord(5, "hidden")});
    struct Case {
        const char* name;
        Bytes block;
        std::string infoText;
        uint32_t tagBlockLength;
    };
    // A text record takes a 4-byte head, the characters and a NUL. "ABC" needs 8 bytes and "DE" 7,
    // which gives the expected length of 15.
    const Bytes abcDe = testkit::join({textRecord(1, "ABC"), textRecord(2, "DE")});
    // In the cut case 70 letters and one space fill the 71 places, so "bcd" and "e" add nothing,
    // yet their 8 and 6 bytes still count in the length. In the stopped cases the length is 6, the
    // size of the "X" record, and "Y" is not reached.
    const std::vector<Case> cases = {
        {"two texts", abcDe, "ABC DE ", 15},
        {"mask and nested list skipped, 10000 kept",
         testkit::join({textRecord(10000, "A"), mask, nested, textRecord(3, "B")}), "A B ",
         static_cast<uint32_t>(6 + mask.size() + nested.size() + 6)},
        {"length 1 stops the walk",
         testkit::join({textRecord(1, "X"), testkit::tagRecord(2, {0}), textRecord(3, "Y")}), "X ",
         6},
        {"end tag stops the walk",
         testkit::join(
             {textRecord(1, "X"), testkit::tagRecord(0xFFFF, {1, 2}), textRecord(3, "Y")}),
         "X ", 6},
        {"cut at 71 characters",
         testkit::join(
             {textRecord(1, std::string(70, 'a')), textRecord(2, "bcd"), textRecord(3, "e")}),
         std::string(70, 'a') + " ", 5 + 70 + 8 + 6},
        {"a long value fills the text, no space",
         testkit::join({textRecord(1, std::string(75, 'z')), textRecord(2, "q")}),
         std::string(71, 'z'), 80 + 6},
    };
    for (const Case& c : cases) {
        PictureHeader h;
        ASSERT_EQ(parseExact(h, tagBlockHeader(c.block)), kHeaderOk) << c.name;
        EXPECT_EQ(std::string(h.infoText), c.infoText) << c.name;
        EXPECT_EQ(h.tagBlockLength, c.tagBlockLength) << c.name;
        ASSERT_TRUE(h.tagBlockPresent) << c.name;
        // tagBlock() gives the full 200 bytes as stored, including what lies behind the point
        // where the walk stopped. Users have to limit themselves to tagBlockLength.
        Bytes raw(200, 0);
        std::copy(c.block.begin(), c.block.end(), raw.begin());
        EXPECT_EQ(Bytes(h.tagBlock(), h.tagBlock() + 200), raw) << c.name;
    }
}

// A block of zeros is a list without records. The header still parses, but it reports no tag
// block, in contrast to a block whose walk stops after some records.
TEST(PictureHeader, EmptyTaggedInfoBlockLeavesTheInfoTextEmpty) {
    PictureHeader h;
    ASSERT_EQ(parseExact(h, tagBlockHeader(Bytes(200, 0))), kHeaderOk);
    EXPECT_STREQ(h.infoText, "");
    EXPECT_FALSE(h.tagBlockPresent);
    EXPECT_EQ(h.tagBlockLength, 0u);
}

// The early form has no camera name, flags or data checksum, so those fields must come out as
// defaults: an empty name, a first field that is not a field picture, and checksum 0.
TEST(PictureHeader, EarlyHeaderFields) {
    testkit::EarlyHeaderSpec spec;
    spec.modified = 1;
    spec.pictureType = 1;
    spec.serialNumber = std::string(20, 'E'); // only 14 bytes fit before offset 30
    PictureHeader h;
    ASSERT_EQ(parseExact(h, testkit::earlyHeader(spec)), kHeaderOk);
    EXPECT_EQ(h.kind(), PictureKind::EarlyOrInfo);
    EXPECT_FALSE(h.typedBinary);
    EXPECT_EQ(h.headerType, 0); // the upper half of the first picture number 10
    EXPECT_EQ(h.year, 1999);
    EXPECT_EQ(h.month, 3);
    EXPECT_EQ(h.day, 4);
    EXPECT_EQ(h.hour, 5);
    EXPECT_EQ(h.milliseconds, 0);
    // 05:06:07 local time in early March is winter time, one hour ahead of UTC, hence 04:06 and
    // 7000 ms.
    EXPECT_EQ(h.time, utcMs(1999, 3, 4, 4, 6) + 7000);
    EXPECT_EQ(h.cameraNumber, 2);
    EXPECT_EQ(h.pictureNumber, 20u);
    EXPECT_EQ(h.firstPictureNumber, 10u);
    EXPECT_EQ(h.lastPictureNumber, 30u);
    EXPECT_EQ(h.pictureType, 1);
    EXPECT_TRUE(h.modified);
    EXPECT_EQ(std::string(h.serialNumber), std::string(13, 'E'));
    EXPECT_STREQ(h.infoText, "early info");
    EXPECT_STREQ(h.cameraName, "");
    EXPECT_TRUE(h.firstField);
    EXPECT_FALSE(h.fieldPicture);
    EXPECT_EQ(h.storedDataChecksum, 0u);

    // Parses into the same header again. In the early form 1 means modified and 2 does not, so the
    // flag from the first parse must be cleared.
    spec.modified = 2;
    ASSERT_EQ(parseExact(h, testkit::earlyHeader(spec)), kHeaderOk);
    EXPECT_FALSE(h.modified);
}

// Early headers carry no check value, so plausible fields are what tells them from other data.
// Each case changes little against the writer's defaults, where the picture number 20 lies between
// 10 and 30.
TEST(PictureHeader, EarlyHeaderPlausibility) {
    struct Case {
        const char* name;
        testkit::EarlyHeaderSpec spec;
        int result;
    };
    // The limits include their ends: the three equal numbers pass, while 31 fails against the last
    // number 30. Day and month 0 are accepted although no calendar has them, so a successful parse
    // does not promise a usable date.
    const std::vector<Case> cases = {
        {"day and month 0", {.month = 0, .day = 0}, kHeaderOk},
        {"year 1970", {.year = 1970}, kHeaderOk},
        {"year 1969", {.year = 1969}, kHeaderImplausible},
        {"month 13", {.month = 13}, kHeaderImplausible},
        {"day 32", {.day = 32}, kHeaderImplausible},
        {"hour 24", {.hour = 24}, kHeaderImplausible},
        {"minute 60", {.minute = 60}, kHeaderImplausible},
        {"second 60", {.second = 60}, kHeaderImplausible},
        {"negative hour", {.hour = -1}, kHeaderImplausible},
        {"picture type 2", {.pictureType = 2}, kHeaderImplausible},
        {"number above the last", {.pictureNumber = 31}, kHeaderImplausible},
        {"first above the last",
         {.pictureNumber = 20, .firstPictureNumber = 40, .lastPictureNumber = 30},
         kHeaderImplausible},
        {"numbers equal",
         {.pictureNumber = 5, .firstPictureNumber = 5, .lastPictureNumber = 5},
         kHeaderOk},
    };
    for (const Case& c : cases) {
        PictureHeader h;
        EXPECT_EQ(parseExact(h, testkit::earlyHeader(c.spec)), c.result) << c.name;
    }
}

// The type word at offset 38 is also the upper half of the early form's first picture number. A
// large enough first number can therefore turn an early header into a typed one, and this pins
// down that the type word decides.
TEST(PictureHeader, TypeWordInsideTheFirstPictureNumberMakesATypedHeader) {
    testkit::EarlyHeaderSpec spec;
    // 119 shifted by 16 puts 119 into the type word. Read as an early header, the default number
    // 20 would lie below this first number and be implausible, so kHeaderOk alone already points
    // to the typed reading.
    spec.firstPictureNumber = 119u << 16;
    spec.lastPictureNumber = 0xFFFFFFFF;
    PictureHeader h;
    ASSERT_EQ(parseExact(h, testkit::earlyHeader(spec)), kHeaderOk); // read as version 0
    EXPECT_TRUE(h.typedBinary);
    EXPECT_EQ(h.headerType, 119);
    EXPECT_EQ(h.kind(), PictureKind::TypedBinary);
}

// A SNAKE header brings two values but no time, so the parser takes the current time. The test can
// only bracket it between two clock readings.
TEST(PictureHeader, SnakeHeader) {
    PictureHeader h;
    const int64_t before = TimeStamp::nowMs();
    ASSERT_EQ(parseExact(h, testkit::snakeHeader(0x11223344, 0x55667788)), kHeaderOk);
    EXPECT_EQ(h.kind(), PictureKind::Snake);
    EXPECT_EQ(h.snakeValues[0], 0x11223344u);
    EXPECT_EQ(h.snakeValues[1], 0x55667788u);
    EXPECT_GE(h.time, before);
    EXPECT_LE(h.time, TimeStamp::nowMs());
    EXPECT_TRUE(h.firstField);
    EXPECT_FALSE(h.fieldPicture);
    EXPECT_FALSE(h.typedBinary);
    EXPECT_EQ(h.width, 0);

    // The values of a short buffer are read from the bytes that are there, the rest as zero.
    ASSERT_EQ(parseExact(h, {'S', 'N', 'A', 'K', 'E', 0x07, 0x01}), kHeaderOk);
    // The values start right after the five letters and are little-endian: the bytes 07 01 give
    // 0x0107.
    EXPECT_EQ(h.snakeValues[0], 0x0107u);
    EXPECT_EQ(h.snakeValues[1], 0u);
}

// Fills the known chunks at once, with an unknown XXXX chunk of odd length among them. The DTYP
// chunk after it must still be found, and its JPEG value must not set the MPEG-2 mark.
TEST(PictureHeader, InfoHeaderTags) {
    const int64_t time = utcMs(2010, 7, 1, 8, 30) + 125;
    const Bytes bytes = testkit::infoHeader({
        infoChunk("TIME", testkit::infoU64(static_cast<uint64_t>(time))),
        infoChunk("CMID", testkit::infoU32(0x104)),
        infoChunk("CMNM", testkit::infoText(std::string(40, 'n'))),
        infoChunk("DVSN", testkit::infoText("DV-9")),
        infoChunk("PTYP", testkit::infoU32(1)),
        infoChunk("VSTD", testkit::infoU32(2)),
        infoChunk("FPNR", testkit::infoU64(0x100000003ull)),
        infoChunk("LPNR", testkit::infoU64(99)),
        infoChunk("APNR", testkit::infoU64(42)),
        infoChunk("XXXX", {1, 2, 3}),
        infoChunk("DTYP", {'J', 'P', 'E', 'G'}),
    });
    PictureHeader h;
    ASSERT_EQ(parseExact(h, bytes), kHeaderOk);
    EXPECT_EQ(h.kind(), PictureKind::EarlyOrInfo);
    EXPECT_EQ(h.time, time);
    EXPECT_TRUE(h.timeConverted);
    EXPECT_EQ(h.year, 2010);
    // 08:30 UTC plus two hours of summer time gives 10:30. The time field keeps the UTC value, and
    // the calendar fields are derived from it.
    EXPECT_EQ(h.hour, 10); // local summer time
    EXPECT_EQ(h.minute, 30);
    EXPECT_EQ(h.milliseconds, 125);
    // 0x104 is cut to its lowest byte, 4. In the same way the 64-bit first picture number
    // 0x100000003 keeps its lower 32 bits, 3.
    EXPECT_EQ(h.cameraNumber, 4);
    EXPECT_EQ(std::string(h.cameraName), std::string(31, 'n'));
    EXPECT_STREQ(h.serialNumber, "DV-9");
    EXPECT_EQ(h.pictureType, 1);
    EXPECT_EQ(h.firstPictureNumber, 3u);
    EXPECT_EQ(h.lastPictureNumber, 99u);
    EXPECT_EQ(h.pictureNumber, 42u);
    // The picture size and the field picture mark follow from the VSTD value 2, as no chunk here
    // states a width or height.
    EXPECT_EQ(h.width, 768);
    EXPECT_EQ(h.height, 576);
    EXPECT_TRUE(h.fieldPicture);
    EXPECT_TRUE(h.firstField);
    EXPECT_STREQ(h.infoText, "");
    EXPECT_FALSE(h.mpeg2);
}

// Without chunks for them, the camera number and picture type are 255 and the picture number is 0,
// so 255 has to be read as not given.
TEST(PictureHeader, InfoHeaderDefaultsAndMpeg2) {
    PictureHeader h;
    const int64_t before = TimeStamp::nowMs();
    // A TIME chunk of 4 bytes is skipped: the time stays the current time.
    ASSERT_EQ(parseExact(h, testkit::infoHeader({infoChunk("TIME", testkit::infoU32(5))})),
              kHeaderOk);
    EXPECT_GE(h.time, before);
    EXPECT_LE(h.time, TimeStamp::nowMs());
    EXPECT_EQ(h.cameraNumber, 255);
    EXPECT_EQ(h.pictureType, 255);
    EXPECT_EQ(h.pictureNumber, 0u);
    EXPECT_FALSE(h.mpeg2);
    EXPECT_EQ(h.kind(), PictureKind::EarlyOrInfo);

    // Both temporary headers live until the end of the full expression, so the pointer stays valid
    // while kindOf parses. The size may come from the second one because the two are built alike.
    EXPECT_EQ(h.kindOf(testkit::infoHeader({infoChunk("DTYP", {'M', 'P', 'G', '2'})}).data(),
                       testkit::infoHeader({infoChunk("DTYP", {'M', 'P', 'G', '2'})}).size()),
              PictureKind::Mpeg2);
    EXPECT_TRUE(h.mpeg2);
    // The mark needs exactly the four bytes MPG2; a fifth byte, even a NUL, makes the value a
    // different one.
    const Bytes longer = testkit::infoHeader({infoChunk("DTYP", {'M', 'P', 'G', '2', 0})});
    EXPECT_EQ(h.kindOf(longer.data(), longer.size()), PictureKind::EarlyOrInfo);
    // Reusing the header: the previous MPEG-2 mark does not survive a failed parse.
    EXPECT_EQ(h.kindOf(longer.data(), 3), PictureKind::Unreadable);
    EXPECT_FALSE(h.mpeg2);
}

// The body length in the header is an upper limit, and so is the number of bytes present; the
// smaller of the two ends the walk.
TEST(PictureHeader, InfoBodyBeyondTheRecordIsCutToIt) {
    const Bytes chunk = infoChunk("CMID", testkit::infoU32(6));
    // The body claims 1000 bytes; the chunks that are there are read.
    PictureHeader h;
    ASSERT_EQ(parseExact(h, testkit::infoHeader({chunk}, 1000)), kHeaderOk);
    EXPECT_EQ(h.cameraNumber, 6);
    // A chunk that the cut body cannot hold fails the walk.
    const Bytes bytes = testkit::infoHeader({chunk, infoChunk("CMNM", Bytes(20, 'x'))}, 1000);
    EXPECT_EQ(parseExact(h, Bytes(bytes.begin(), bytes.end() - 1)), kHeaderBadInfo);
    // A body shorter than its chunks ends the walk where it says.
    ASSERT_EQ(parseExact(h, testkit::infoHeader({chunk, infoChunk("CMID", testkit::infoU32(9))},
                                                static_cast<uint32_t>(chunk.size()))),
              kHeaderOk);
    // The body length of 12 covers just the first chunk, so the second CMID with 9 is not read.
    EXPECT_EQ(h.cameraNumber, 6);
}

// A time that has no calendar date is no parse error. The header keeps the raw value and reports
// through timeConverted that the calendar fields do not belong to it.
TEST(PictureHeader, InfoTimeOutsideTheCalendarKeepsTheTime) {
    // The last millisecond of 30827 (UTC) still converts; one more does not.
    constexpr int64_t kEndOf30827 = 922314988799999;
    PictureHeader last;
    ASSERT_EQ(parseExact(last, testkit::infoHeader({infoChunk(
                                   "TIME", testkit::infoU64(static_cast<uint64_t>(kEndOf30827)))})),
              kHeaderOk);
    EXPECT_TRUE(last.timeConverted);
    EXPECT_GE(last.year, 30827); // in local time: 30828 east of Greenwich
    // Takes the nearest values outside both ends, -1 and one past the limit, and then the extremes
    // of the type. Negative times are stored as their 64-bit two's complement pattern and must
    // come back with their sign.
    for (const int64_t time : {int64_t{-1}, kEndOf30827 + 1, INT64_MAX, INT64_MIN}) {
        PictureHeader h;
        ASSERT_EQ(parseExact(h, testkit::infoHeader({infoChunk(
                                    "TIME", testkit::infoU64(static_cast<uint64_t>(time)))})),
                  kHeaderOk);
        EXPECT_EQ(h.time, time);
        EXPECT_FALSE(h.timeConverted);
    }
}

// timeStored tells a time read from the header from the current time that stands in for a missing
// one. It is independent of timeConverted, which is about the calendar.
TEST(PictureHeader, TellsWhetherTheTimeIsItsOwn) {
    PictureHeader h;
    ASSERT_EQ(parseExact(h, testkit::typedHeader({})), kHeaderOk);
    EXPECT_TRUE(h.timeStored);
    ASSERT_EQ(parseExact(h, testkit::snakeHeader(1, 2)), kHeaderOk);
    EXPECT_FALSE(h.timeStored);
    ASSERT_EQ(parseExact(h, testkit::infoHeader({})), kHeaderOk);
    EXPECT_FALSE(h.timeStored); // the current time stands in
    // Neither 0 nor INT64_MIN may serve as a mark for a missing time, since both can be stored.
    for (const int64_t time : {int64_t{0}, INT64_MIN, int64_t{127000000000000}}) {
        ASSERT_EQ(parseExact(h, testkit::infoHeader({infoChunk(
                                    "TIME", testkit::infoU64(static_cast<uint64_t>(time)))})),
                  kHeaderOk);
        EXPECT_TRUE(h.timeStored) << time;
        EXPECT_EQ(h.time, time);
    }
}

// Checks how the stored flag, the stored checksum and a freshly computed one combine, and what
// setModified may change.
TEST(PictureHeader, ModifiedForAndSetModified) {
    struct Case {
        bool typed;
        uint8_t storedFlag;
        uint32_t stored;
        uint32_t computed;
        bool expected;
    };
    // The stored flag alone is enough for true. Without it, both checksums must be nonzero and
    // differ: 0x1234 against 0x9999 is modified, while a zero on either side means there is
    // nothing to compare.
    const std::vector<Case> cases = {
        {true, 0, 0x1234, 0x9999, true}, {true, 0, 0x1234, 0x1234, false},
        {true, 1, 0x1234, 0x1234, true}, {true, 0, 0, 0x9999, false},
        {true, 1, 0, 0x9999, true},      {true, 0, 0x1234, 0, false},
    };
    for (const Case& c : cases) {
        PictureHeader h;
        ASSERT_EQ(parseExact(h, testkit::typedHeader(
                                    {.modified = c.storedFlag, .dataChecksum = c.stored})),
                  kHeaderOk);
        EXPECT_EQ(h.modifiedFor(c.computed), c.expected) << c.stored << " " << c.computed;
    }
    // Headers without a stored checksum answer with the modified field.
    PictureHeader early;
    ASSERT_EQ(parseExact(early, testkit::earlyHeader({.modified = 1})), kHeaderOk);
    EXPECT_TRUE(early.modifiedFor(0x1234));

    PictureHeader h;
    ASSERT_EQ(parseExact(h, testkit::typedHeader({})), kHeaderOk);
    h.setModified(true);
    EXPECT_TRUE(h.modified);
    h.setModified(false);
    EXPECT_FALSE(h.modified);
    // A header stored as modified stays so: setModified(false) takes back an earlier
    // setModified(true), but not the flag that came with the header.
    ASSERT_EQ(parseExact(h, testkit::typedHeader({.modified = 1})), kHeaderOk);
    h.setModified(false);
    EXPECT_TRUE(h.modified);
}

// The overlay gets tagBlockLength as its limit, so a mask behind the point where the info text
// walk stopped must not be drawn, although its bytes are still in the block.
TEST(PictureHeader, OverlaySeesOnlyTheRecordsOfTheInfoTextWalk) {
    using testkit::join;
    const Bytes mask = testkit::maskListRecord(testkit::cellMask({{0, 0}}));
    const Bytes text = testkit::textRecord(1, "A");
    const Bytes stopper = testkit::tagRecord(2, {0}); // length 1 ends the info text walk
    for (const bool stopped : {false, true}) {
        PictureHeader h;
        const Bytes block = stopped ? join({text, stopper, mask}) : join({text, mask});
        ASSERT_EQ(parseExact(h, tagBlockHeader(block)), kHeaderOk);
        ASSERT_NE(h.tagBlock(), nullptr);
        // Starts with a black picture of 169 x 192 pixels at 3 bytes each and 507 bytes per row,
        // so a single 0xFF byte afterwards proves that something was drawn.
        std::vector<uint8_t> pixels(169 * 192 * 3, 0);
        drawCellOverlay(h.tagBlock(), h.tagBlockLength,
                        {pixels.data(), 169, 192, 169 * 3, 3, true});
        const bool drawn = std::count(pixels.begin(), pixels.end(), 0xFF) > 0;
        EXPECT_EQ(drawn, !stopped);
    }
}

} // namespace
