/*
 * Tests inverting lines in a picture, finding a 32 x 32 cell mask and its calibration in a block
 * of nested records, and drawing the marked cells as outlines. Pictures are filled with repeatable
 * noise, copied, drawn on and compared, so a result is the set of pixels whose bytes were
 * inverted. Since inversion undoes itself, a pixel hit twice counts as untouched, and drawing the
 * same overlay twice must give back the picture. Expected sets come from rectangleOutline and from
 * unclippedWalk, a plain reference for the clipped line.
 */
#include "header/cell_overlay.h"
#include "testkit/header_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

using testkit::Bytes;
using testkit::CellMask;
using testkit::cellMask;
using testkit::join;

namespace {

using Pixel = std::pair<int64_t, int64_t>; // x, stored row

// A picture of one byte per pixel, filled with a pattern.
struct Picture {
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
    // Tells the drawing code that stored row 0 is the bottom row; the bytes themselves are not
    // reordered.
    bool bottomUp = false;

    // Members are initialised in the order of their declaration, and bpp comes after bytes. The
    // size of bytes therefore has to use the parameter, because bpp has no value yet at that
    // point.
    Picture(int32_t w, int32_t h, int32_t bytesPerPixel = 1)
        : width(w), height(h), bytes(static_cast<size_t>(w * h * bytesPerPixel)),
          bpp(bytesPerPixel) {
        // The fixed seed gives the same noise in every run, so a failure can be repeated.
        std::mt19937 random(7);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(random());
        }
    }
    // The view points into bytes, so it must not outlive this picture or a resize of the vector.
    // Rows follow each other without padding.
    OverlayPicture view() {
        return {bytes.data(), width, height, static_cast<int64_t>(width) * bpp, bpp, bottomUp};
    }
    int32_t bpp;
};

// The pixels whose bytes differ between two pictures of one byte per pixel.
std::set<Pixel> changed(const Picture& before, const Picture& after) {
    std::set<Pixel> out;
    for (int64_t y = 0; y < before.height; ++y) {
        for (int64_t x = 0; x < before.width; ++x) {
            const size_t i = static_cast<size_t>(y * before.width + x);
            if (before.bytes[i] != after.bytes[i]) {
                // Reports any change other than a full inversion, so calling this function is a
                // check even if the returned set is ignored.
                EXPECT_EQ(after.bytes[i], before.bytes[i] ^ 0xFF);
                out.insert({x, y});
            }
        }
    }
    return out;
}

// Both corners are included: a cell 4 pixels wide starting at 14 covers columns 14 to 18. The set
// merges the corners that two edges share.
std::set<Pixel> rectangleOutline(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    std::set<Pixel> out;
    for (int64_t x = x0; x <= x1; ++x) {
        out.insert({x, y0});
        out.insert({x, y1});
    }
    for (int64_t y = y0; y <= y1; ++y) {
        out.insert({x0, y});
        out.insert({x1, y});
    }
    return out;
}

// The walk of a line without clipping, as a list of every pixel it visits.
std::vector<Pixel> unclippedWalk(int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    std::vector<Pixel> out;
    const int64_t dx = xb - xa;
    const int64_t dy = yb - ya;
    // The longer direction advances one pixel per step. A tie goes to the other branch, so exact
    // diagonals are walked row by row.
    if (std::abs(dx) > std::abs(dy)) {
        const int64_t n = std::abs(dx);
        const int64_t slope = dy * 65536 / n;
        // Fixed point with 16 fraction bits; the added half makes the shift round to the nearest
        // row. From (-1000, 5) to (1000, 6) the slope is 65536 / 2000 = 32, so the row changes
        // from 5 to 6 after 1024 steps, at x = 24.
        int64_t y = ya * 65536 + 32768;
        for (int64_t i = 0, x = xa; i <= n; ++i, x += dx > 0 ? 1 : -1, y += slope) {
            out.push_back({x, y >> 16});
        }
    } else {
        // dy is zero here only if dx is zero too, since a longer dx took the branch above. The
        // length 1 avoids a division by zero and makes a point cover two pixels, its own and the
        // one in the next row.
        const int64_t m = dy == 0 ? 1 : std::abs(dy);
        const int64_t slope = dx * 65536 / m;
        int64_t x = xa * 65536 + 32768;
        for (int64_t i = 0, y = ya; i <= m; ++i, y += dy >= 0 ? 1 : -1, x += slope) {
            out.push_back({x >> 16, y});
        }
    }
    return out;
}

TEST(InvertLine, ClippedWalkTouchesExactlyTheUnclippedPixelsInside) {
    struct Line {
        int64_t xa, ya, xb, yb;
    };
    const std::vector<Line> lines = {
        {3, 4, 3, 4},        // a point: itself and the next row
        {0, 0, 31, 23},      // corner to corner
        {-50, -30, 80, 40},  // through the picture from outside
        {40, 10, -9, 2},     // leftwards, starting outside
        {5, 60, 9, -70},     // upwards through the picture
        {-1000, 5, 1000, 6}, // long and nearly horizontal
        {31, 0, 31, 23},     // the last column
        {-5, -5, -1, -9},    // entirely outside
        {100, 3, 120, 3},    // outside to the right
        {10, 23, 10, 23},    // a point on the last row: only itself is inside
    };
    for (const Line& line : lines) {
        Picture before(32, 24);
        Picture after = before;
        // The clipped walk has to keep the fraction gathered outside the picture. Starting afresh
        // at the border would move the steps of long flat lines to other columns.
        invertLine(after.view(), line.xa, line.ya, line.xb, line.yb);
        std::set<Pixel> expected;
        for (const Pixel& p : unclippedWalk(line.xa, line.ya, line.xb, line.yb)) {
            if (p.first >= 0 && p.first < 32 && p.second >= 0 && p.second < 24) {
                // A walk moves along its main direction at every step and so visits no pixel
                // twice; collecting into a set hides no double inversion.
                expected.insert(p);
            }
        }
        EXPECT_EQ(changed(before, after), expected)
            << line.xa << "," << line.ya << " -> " << line.xb << "," << line.yb;
    }
}

TEST(InvertLine, ZeroLengthLineTouchesTwoPixels) {
    Picture before(8, 8);
    Picture after = before;
    invertLine(after.view(), 2, 5, 2, 5);
    EXPECT_EQ(changed(before, after), (std::set<Pixel>{{2, 5}, {2, 6}}));
}

TEST(InvertLine, InvertsEveryByteOfAPixel) {
    Picture before(4, 4, 3);
    Picture after = before;
    invertLine(after.view(), 1, 2, 1, 2);
    for (size_t i = 0; i < before.bytes.size(); ++i) {
        // i / 3 is the pixel index. The point (1, 2) covers pixels 2 * 4 + 1 = 9 and 3 * 4 + 1 =
        // 13, and their three bytes must all flip.
        const bool touched = i / 3 == 2 * 4 + 1 || i / 3 == 3 * 4 + 1;
        EXPECT_EQ(after.bytes[i], touched ? before.bytes[i] ^ 0xFF : before.bytes[i]) << i;
    }
}

TEST(FindCellOverlay, MaskBitsAndValidity) {
    // The records are temporaries that are gone after this statement, so the overlay read below
    // must hold its own copy of the mask.
    const auto overlay = findCellOverlay(testkit::maskListRecord(cellMask({{1, 1}})).data(),
                                         testkit::maskListRecord(cellMask({{1, 1}})).size());
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->marked(1, 1));
    // Bits run row by row from the lowest bit of each byte: 1 * 32 + 1 = 33 is byte 4, bit 1. Cell
    // (0, 1) is bit 32, its neighbour in the same byte.
    EXPECT_EQ(overlay->mask[4], 0x02); // bit 33
    EXPECT_FALSE(overlay->marked(0, 1));

    uint8_t mask[128] = {};
    Bytes bad = testkit::cellMaskRecord(cellMask({{0, 0}}), 0xCC);
    EXPECT_FALSE(readCellMask(bad.data(), bad.size(), mask));
    bad = testkit::cellMaskRecord(cellMask({{0, 0}}));
    bad[3] = 130;
    // Replacing 131 by 130 changes an XOR over the bytes by 130 ^ 131 = 1, so the check byte is
    // changed by the same amount to keep it matching.
    bad[5] ^= 130 ^ 131; // a matching check does not rescue a wrong value
    EXPECT_FALSE(readCellMask(bad.data(), bad.size(), mask));
    const Bytes good = testkit::cellMaskRecord(cellMask({{0, 0}}));
    // One byte short of a full record is refused; the length passed in sets the limit, not the
    // bytes in memory.
    EXPECT_FALSE(readCellMask(good.data(), good.size() - 1, mask));
    EXPECT_TRUE(readCellMask(good.data(), good.size(), mask));
}

TEST(FindCellOverlay, NestedRecordsCalibrationAndOrder) {
    // The order matters: a valid mask, a nested one that must win, then a calibration with a final
    // argument of 0 and an invalid mask, neither of which may replace what was found before.
    const Bytes block = join({
        testkit::textRecord(10000, "text"),
        testkit::maskListRecord(cellMask({{0, 0}})),
        testkit::nestedListRecord({testkit::calibrationRecord(32, 0, 2000000, 3000000),
                                   testkit::overlayMaskRecord(cellMask({{5, 6}}))}),
        testkit::nestedListRecord({testkit::calibrationRecord(99, 99, 1, 1, 0)}),
        testkit::tagRecord(10005, testkit::cellMaskRecord(cellMask({{9, 9}}), 0xCC)),
    });
    const auto overlay = findCellOverlay(block.data(), block.size());
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->marked(5, 6)); // the later valid mask replaces the earlier
    EXPECT_FALSE(overlay->marked(0, 0));
    EXPECT_FALSE(overlay->marked(9, 9));
    // The offsets are not taken over raw: the record's 32 and 0 come out as 0 and 12.
    EXPECT_EQ(overlay->calibration.dx, 0);
    EXPECT_EQ(overlay->calibration.dy, 12);
    // Scales are stored in millionths, so 2000000 is 2.0 before it is divided by the base factor
    // 0.89.
    EXPECT_FLOAT_EQ(overlay->calibration.sx, static_cast<float>(2.0 / 0.89));
    EXPECT_FLOAT_EQ(overlay->calibration.sy, static_cast<float>(3.0 / 1.05));

    // Nested records inside a 10005 payload without a leading mask are walked too.
    const Bytes nested5 =
        testkit::nestedListRecord({testkit::overlayMaskRecord(cellMask({{2, 3}}))}, 10005);
    const auto fromNested = findCellOverlay(nested5.data(), nested5.size());
    ASSERT_TRUE(fromNested);
    EXPECT_TRUE(fromNested->marked(2, 3));
}

TEST(FindCellOverlay, NothingWithoutAValidMaskOrBeyondTheWalkedLength) {
    const Bytes text = testkit::textRecord(7, "abc");
    const Bytes block = join({text, testkit::maskListRecord(cellMask({{0, 0}}))});
    // The mask record is in memory but lies beyond the given length, so the walk must not reach
    // it.
    EXPECT_FALSE(findCellOverlay(block.data(), text.size()));
    EXPECT_TRUE(findCellOverlay(block.data(), block.size()));
    const Bytes empty(200, 0);
    EXPECT_FALSE(findCellOverlay(empty.data(), empty.size()));
    // The final byte of a nested list is not part of it: a mask that needs it is cut off.
    const Bytes cut = testkit::tagRecord(10010, testkit::overlayMaskRecord(cellMask({{0, 0}})));
    EXPECT_FALSE(findCellOverlay(cut.data(), cut.size()));
}

// With the default calibration a picture of 169 x 192 gives a grid of 128 x 128 pixels at
// (14, 44): cells of 4 x 4 pixels.
constexpr int32_t kGridPictureWidth = 169;
constexpr int32_t kGridPictureHeight = 192;

// Draws a mask on a fresh picture and returns the inverted pixels. Their y is the stored row, not
// the displayed one, which is why a bottom-up picture gives mirrored results.
std::set<Pixel> drawn(const CellMask& mask, bool bottomUp, const Bytes& extra = {}) {
    const Bytes block = join({testkit::maskListRecord(mask), extra});
    Picture before(kGridPictureWidth, kGridPictureHeight);
    before.bottomUp = bottomUp;
    Picture after = before;
    drawCellOverlay(block.data(), block.size(), after.view());
    return changed(before, after);
}

TEST(DrawCellOverlay, OneCellIsAnOutlineOfFourEdges) {
    EXPECT_EQ(drawn(cellMask({{0, 0}}), false), rectangleOutline(14, 44, 18, 48));
    // The last cell starts at 14 + 31 * 4 = 138 and 44 + 31 * 4 = 168.
    EXPECT_EQ(drawn(cellMask({{31, 31}}), false), rectangleOutline(138, 168, 142, 172));
}

TEST(DrawCellOverlay, NeighbouringCellsShareOneEdgeDrawnOnce) {
    // The shared edge x = 18 is inverted once; both bottom edges end on (18, 48), which is
    // therefore inverted twice and keeps its colour.
    std::set<Pixel> expected = rectangleOutline(14, 44, 22, 48);
    for (int64_t y = 44; y <= 47; ++y) {
        expected.insert({18, y});
    }
    expected.erase({18, 48});
    EXPECT_EQ(drawn(cellMask({{0, 0}, {1, 0}}), false), expected);

    // For cells above each other the whole shared edge y = 48 stays visible, ends included; no
    // pixel cancels out as it does for cells side by side.
    expected = rectangleOutline(14, 44, 18, 52);
    for (int64_t x = 14; x <= 18; ++x) {
        expected.insert({x, 48});
    }
    EXPECT_EQ(drawn(cellMask({{0, 0}, {0, 1}}), false), expected);
}

TEST(DrawCellOverlay, BottomUpRowsMirrorTheTopDownDrawing) {
    const CellMask mask = cellMask({{0, 0}, {3, 1}, {4, 1}, {3, 2}, {31, 31}});
    std::set<Pixel> mirrored;
    for (const Pixel& p : drawn(mask, false)) {
        // Stored row 44 becomes 192 - 1 - 44 = 147. The neighbouring cells in the mask make sure
        // that pixels inverted twice are mirrored as well.
        mirrored.insert({p.first, kGridPictureHeight - 1 - p.second});
    }
    EXPECT_EQ(drawn(mask, true), mirrored);
}

TEST(DrawCellOverlay, DrawingTwiceRestoresThePicture) {
    CellMask mask{};
    std::mt19937 random(3);
    for (uint8_t& b : mask) {
        b = static_cast<uint8_t>(random());
    }
    const Bytes block =
        join({testkit::maskListRecord(mask),
              testkit::nestedListRecord({testkit::calibrationRecord(20, -30, 700000, 1300000)})});
    Picture before(320, 240, 3);
    before.bottomUp = true;
    Picture after = before;
    drawCellOverlay(block.data(), block.size(), after.view());
    // Without this check a drawing that did nothing would pass the comparison below.
    EXPECT_NE(after.bytes, before.bytes);
    drawCellOverlay(block.data(), block.size(), after.view());
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST(DrawCellOverlay, ExtremeCalibrationStaysInsideThePicture) {
    CellMask all{};
    all.fill(0xFF);
    // Offsets at both ends of the 32-bit range and scales up to 4294.967295 push the grid far
    // outside the picture, where coordinates computed in 32 bits would overflow. One case also has
    // a scale of zero.
    const std::vector<Bytes> calibrations = {
        testkit::calibrationRecord(INT32_MIN, INT32_MIN, UINT32_MAX, UINT32_MAX),
        testkit::calibrationRecord(INT32_MAX, INT32_MAX, UINT32_MAX, UINT32_MAX),
        testkit::calibrationRecord(-100, -100, UINT32_MAX, 0),
        testkit::calibrationRecord(0, 0, UINT32_MAX, UINT32_MAX),
    };
    for (const Bytes& calibration : calibrations) {
        const Bytes block =
            join({testkit::maskListRecord(all), testkit::nestedListRecord({calibration})});
        Picture before(64, 48);
        Picture after = before;
        drawCellOverlay(block.data(), block.size(), after.view());
        changed(before, after); // checks that every change is an inversion
        // Drawing again must undo the first pass even if many outlines overlap or are cut off at
        // the border.
        drawCellOverlay(block.data(), block.size(), after.view());
        EXPECT_EQ(after.bytes, before.bytes);
    }
}

} // namespace
