/*
 * Builds small bitmaps byte by byte and checks how CMaskBitmap turns them into one byte per pixel.
 * A BmpSpec describes the picture, makeBmp() lays it out as a resource or as a file, and convert()
 * loads it and lists the mask from the top row down, or gives nullopt when the bitmap is refused.
 * Many refusals come from changing one field or byte of a bitmap that otherwise loads. The last
 * test draws masks on a canvas, where each byte acts as an opacity.
 */
#include "canvas/canvas.h"
#include "canvas/mask_bitmap.h"

#include "surface_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>

namespace {

// The fields are not checked against each other, so a test can describe a broken bitmap, such as
// rows with a width of 0. Several tests fill the struct by position, so the order of the fields
// matters.
struct BmpSpec {
    int bits = 24;
    int width = 0;
    int height = 0;                                // as stored: positive for bottom-up
    std::vector<uint32_t> palette;                 // 0xRRGGBB
    std::vector<std::vector<uint32_t>> storedRows; // indices, or 0xRRGGBB for 24 bits
    bool fileHeader = false;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    size_t gapBeforePixels = 0; // only with the file header, which says where the pixels are
};

// Writes the least significant byte first, so a 0xRRGGBB colour put with 3 bytes comes out as
// blue, green, red.
void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> makeBmp(const BmpSpec& spec) {
    std::vector<uint8_t> info;
    // The 40-byte info header, with its fields in their fixed order. Tests that patch finished
    // bytes rely on the size being at byte 0 and the depth at byte 14.
    put(info, 40, 4);
    put(info, static_cast<uint32_t>(spec.width), 4);
    put(info, static_cast<uint32_t>(spec.height), 4);
    put(info, 1, 2);
    put(info, static_cast<uint32_t>(spec.bits), 2);
    put(info, spec.compression, 4);
    put(info, 0, 4);
    put(info, 0, 4);
    put(info, 0, 4);
    put(info, spec.coloursUsed, 4);
    put(info, 0, 4);
    for (uint32_t colour : spec.palette)
        put(info, colour, 4); // blue, green, red, reserved
    // The filler is not zero, so a reader that took the gap for pixels would give visibly wrong
    // values.
    info.resize(info.size() + spec.gapBeforePixels, 0xEE);
    for (const auto& row : spec.storedRows) {
        std::vector<uint8_t> bytes;
        if (spec.bits == 24) {
            for (uint32_t colour : row)
                put(bytes, colour, 3);
        } else {
            bytes.assign((row.size() * spec.bits + 7) / 8, 0);
            for (size_t x = 0; x < row.size(); ++x) {
                size_t bit = x * spec.bits;
                // The first pixel takes the highest bits: at 4 bits, pixel 0 is shifted by 8 - 4 -
                // 0 = 4 and pixel 1 by 8 - 4 - 4 = 0.
                bytes[bit / 8] |= static_cast<uint8_t>(row[x] << (8 - spec.bits - bit % 8));
            }
        }
        // Stored rows fill whole groups of 4 bytes: two pixels of 24 bits take 6 bytes and become
        // 8.
        bytes.resize((bytes.size() + 3) / 4 * 4, 0);
        info.insert(info.end(), bytes.begin(), bytes.end());
    }
    if (!spec.fileHeader)
        return info;
    std::vector<uint8_t> file = {'B', 'M'};
    put(file, static_cast<uint32_t>(14 + info.size()), 4);
    put(file, 0, 4);
    size_t rowsBytes = 0;
    for (const auto& row : spec.storedRows)
        rowsBytes +=
            ((spec.bits == 24 ? row.size() * 3 : (row.size() * spec.bits + 7) / 8) + 3) / 4 * 4;
    // The rows come last, so the pixel offset is everything before them. For smallPicture() with a
    // gap of 6 that is 14 + 62 - 16 = 60.
    put(file, static_cast<uint32_t>(14 + info.size() - rowsBytes), 4);
    file.insert(file.end(), info.begin(), info.end());
    return file;
}

uint32_t grey(uint8_t level) {
    return level * 0x010101u;
}

// A 2 x 2 picture with greys 0 | 255 over 60 | 3, top row first.
BmpSpec smallPicture(bool bottomUp) {
    BmpSpec spec;
    spec.width = 2;
    // The channels 90, 60 and 30 of the third colour have a mean of 60, the grey the tests expect;
    // red or blue alone would give another value.
    std::vector<uint32_t> top = {0x000000, 0xFFFFFF}, bottom = {0x5A3C1E, 0x030303};
    spec.height = bottomUp ? 2 : -2;
    spec.storedRows = bottomUp ? std::vector{bottom, top} : std::vector{top, bottom};
    return spec;
}

// Collects ints, so that the result compares directly with the expected lists and failures print
// numbers, not characters.
std::vector<int> maskBytes(const CMaskBitmap& mask) {
    std::vector<int> bytes;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            bytes.push_back(mask.at(x, y));
    return bytes;
}

std::optional<std::vector<int>> convert(const std::vector<uint8_t>& bmp, bool fileHeader,
                                        unsigned options = 0, int low = 0, int high = 255) {
    auto mask = CMaskBitmap::fromBitmap(bmp, fileHeader, options, low, high);
    if (!mask)
        return std::nullopt;
    return maskBytes(*mask);
}

TEST(MaskBitmap, EitherStoredOrderGivesTheUprightPictureAndOptionsTransformIt) {
    struct Case {
        unsigned options;
        std::vector<int> expected;
    };
    // FromLastRow exchanges the rows, Mirror exchanges left and right, and Invert turns g into 255
    // - g, so 60 becomes 195. The last case applies all three to the same picture.
    const Case cases[] = {
        {0, {0, 255, 60, 3}},
        {CMaskBitmap::FromLastRow, {60, 3, 0, 255}},
        {CMaskBitmap::Mirror, {255, 0, 3, 60}},
        {CMaskBitmap::Invert, {255, 0, 195, 252}},
        {CMaskBitmap::FromLastRow | CMaskBitmap::Mirror | CMaskBitmap::Invert, {252, 195, 0, 255}},
    };
    for (bool bottomUp : {false, true})
        for (const Case& c : cases)
            EXPECT_EQ(convert(makeBmp(smallPicture(bottomUp)), false, c.options), c.expected)
                << "bottom-up " << bottomUp << ", options " << c.options;
}

TEST(MaskBitmap, MapsGreyOntoLowToHighAndLimitsTheResult) {
    auto bmp = makeBmp(smallPicture(false));
    // The idle screen's logo: inverted, 0 ... 48.
    EXPECT_EQ(convert(bmp, false, CMaskBitmap::Invert, 0, 48), (std::vector{48, 0, 36, 47}));
    // A value is low + grey x (high - low) / 255, with the quotient cut toward zero: 200 - 6000 /
    // 255 = 200 - 23 = 177. So low may lie above high. Results are then held within 0 ... 255: in
    // the next line -100 + 164 = 64 stays, -100 + 8 becomes 0 and 600 becomes 255.
    EXPECT_EQ(convert(bmp, false, 0, 200, 100), (std::vector{200, 100, 177, 199}));
    EXPECT_EQ(convert(bmp, false, 0, -100, 600), (std::vector{0, 255, 64, 0}));
}

TEST(MaskBitmap, ExpandsPaletteBitmapsMostSignificantBitsFirst) {
    // Nine pixels per row cross byte boundaries at every depth.
    BmpSpec one{1, 9, -1, {0x000000, 0xFFFFFF}, {{1, 0, 1, 1, 0, 0, 0, 1, 1}}};
    EXPECT_EQ(convert(makeBmp(one), false), (std::vector{255, 0, 255, 255, 0, 0, 0, 255, 255}));

    // Palette greys in steps of 17 make each index readable in the mask, as 14 gives 238. The
    // ninth pixel stands alone in the high half of the fifth byte.
    BmpSpec four{4, 9, -1, {}, {{15, 0, 1, 2, 3, 4, 5, 6, 14}}};
    for (int i = 0; i < 16; ++i)
        four.palette.push_back(grey(static_cast<uint8_t>(17 * i)));
    EXPECT_EQ(convert(makeBmp(four), false), (std::vector{255, 0, 17, 34, 51, 68, 85, 102, 238}));

    // The palette falls from 255 to 0, so an index used directly as a grey would show: 200 has to
    // give 55.
    BmpSpec eight{8, 3, 1, {}, {{0, 200, 255}}};
    for (int i = 0; i < 256; ++i)
        eight.palette.push_back(grey(static_cast<uint8_t>(255 - i)));
    EXPECT_EQ(convert(makeBmp(eight), false), (std::vector{255, 55, 0}));
}

TEST(MaskBitmap, FileHeaderIsSkippedAndItsPixelOffsetHonoured) {
    BmpSpec spec = smallPicture(true);
    spec.fileHeader = true;
    // Moves the pixels from byte 54 to byte 60, so they are found only through the offset in the
    // file header.
    spec.gapBeforePixels = 6;
    EXPECT_EQ(convert(makeBmp(spec), true), (std::vector{0, 255, 60, 3}));
    // The same bytes read as a resource (no file header) are not a bitmap.
    EXPECT_EQ(convert(makeBmp(spec), false), std::nullopt);
}

TEST(MaskBitmap, ShortColourTableIsTakenAtItsAnnouncedSize) {
    // Two entries announced for 8 bits: the pixels follow them, an index past them is black.
    BmpSpec spec{8, 3, -1, {0xFFFFFF, 0x808080}, {{0, 1, 7}}};
    // A count of 0 would stand for all 256 entries of an 8-bit bitmap, and the pixels would then
    // be sought 1024 bytes after the header instead of 8.
    spec.coloursUsed = 2;
    EXPECT_EQ(convert(makeBmp(spec), false), (std::vector{255, 128, 0}));
}

TEST(MaskBitmap, RefusesCompressedUnsupportedAndTruncatedBitmaps) {
    auto base = [] { return smallPicture(true); };
    std::vector<std::pair<const char*, std::vector<uint8_t>>> refused;
    BmpSpec rle = base();
    rle.compression = 1;
    refused.emplace_back("run-length", makeBmp(rle));
    BmpSpec fields = base();
    fields.compression = 3;
    refused.emplace_back("bit fields", makeBmp(fields));
    // Rows of two pixels at 16 or 32 bits need 4 or 8 bytes, no more than the 8 stored here, so
    // those two are refused for their depth and not for missing data.
    for (uint8_t bits : {16, 32, 2}) {
        auto other = makeBmp(base());
        other[14] = bits;
        refused.emplace_back("depth", other);
    }
    auto truncated = makeBmp(base());
    // The byte removed is only padding of the last row, yet the bitmap is refused: unlike a canvas
    // surface, it must hold its last row with the padding.
    truncated.pop_back();
    refused.emplace_back("truncated rows", truncated);
    BmpSpec noWidth = base();
    noWidth.width = 0;
    refused.emplace_back("no width", makeBmp(noWidth));
    BmpSpec noHeight = base();
    noHeight.height = 0;
    refused.emplace_back("no height", makeBmp(noHeight));
    BmpSpec hugeHeight = base();
    // This height has no positive counterpart in 32 bits, so it cannot be negated like other
    // top-down heights.
    hugeHeight.height = std::numeric_limits<int32_t>::min();
    refused.emplace_back("height -2^31", makeBmp(hugeHeight));
    BmpSpec shortTable{8, 1, 1, {0xFFFFFF}, {}}; // 256 entries taken, one present
    refused.emplace_back("colour table", makeBmp(shortTable));
    auto smallInfo = makeBmp(base());
    smallInfo[0] = 12;
    refused.emplace_back("core header", smallInfo);
    refused.emplace_back("header only",
                         std::vector<uint8_t>(smallInfo.begin(), smallInfo.begin() + 39));
    for (const auto& [what, bytes] : refused)
        EXPECT_EQ(convert(bytes, false), std::nullopt) << what;

    BmpSpec offsetPastEnd = base();
    offsetPastEnd.fileHeader = true;
    auto file = makeBmp(offsetPastEnd);
    // Bytes 10 and 11 are the low half of the pixel offset, and 0xFFFF lies far beyond the 14 + 40
    // + 16 = 70 bytes of this file.
    file[10] = 0xFF;
    file[11] = 0xFF;
    EXPECT_EQ(convert(file, true), std::nullopt);
}

TEST(MaskBitmap, CanvasDrawsNonZeroBytesAsOpacityOfItsOwnMasksOnly) {
    TestSurface surface(4, 3);
    surface.fill(0x000000);
    // Mask 0 | 255 over 60 | 3 at (1, 1), in white.
    CMaskBitmap* mask =
        surface.canvas.loadMaskBitmap(makeBmp(smallPicture(true)), false, 0, 0, 255);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(surface.canvas.maskWidth(mask), 2);
    EXPECT_EQ(surface.canvas.maskHeight(mask), 2);
    surface.canvas.drawMaskBitmap(mask, 1, 1, 0xFFFFFF);
    EXPECT_EQ(surface.at(1, 1), 0u);
    EXPECT_EQ(surface.at(2, 1), 0xFFFFFFu);
    EXPECT_EQ(surface.at(1, 2), 0x3B3B3Bu); // (255 x 60) >> 8
    EXPECT_EQ(surface.at(2, 2), 0x020202u);
    // Only the mask's upper left pixel, with opacity 0, falls on the 4 x 3 surface, so (3, 2)
    // stays black.
    surface.canvas.drawMaskBitmap(mask, 3, 2, 0xFFFFFF); // cut at the edges
    EXPECT_EQ(surface.at(3, 2), 0u);

    CCanvas other;
    CMaskBitmap* foreign = other.loadMaskBitmap(makeBmp(smallPicture(true)), false, 0, 0, 255);
    TestSurface untouched(4, 4);
    // A mask belongs to the canvas that loaded it; elsewhere it is treated like a null pointer,
    // draws nothing and measures 0.
    untouched.canvas.drawMaskBitmap(foreign, 0, 0, 0xFFFFFF);
    untouched.canvas.drawMaskBitmap(nullptr, 0, 0, 0xFFFFFF);
    EXPECT_TRUE(untouched.blank());
    EXPECT_EQ(untouched.canvas.maskWidth(foreign), 0);
    EXPECT_EQ(untouched.canvas.maskHeight(nullptr), 0);
    EXPECT_EQ(untouched.canvas.loadMaskBitmap({}, false, 0, 0, 255), nullptr);
}

} // namespace
