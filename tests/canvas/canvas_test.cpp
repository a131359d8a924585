/*
 * Draws through CCanvas into small in-memory surfaces and compares the resulting pixels, from
 * single stored bytes up to text layout and gradients. Fonts come either from makeFont(), where
 * each coverage value is chosen by hand, or from the built-in resources, and they work only on the
 * canvas that loaded them. Several tests take their expectation from a second surface drawn with
 * simpler calls instead of listing pixel values. The rest use small pictures whose numbers can be
 * worked out by hand.
 */
#include "canvas/canvas.h"

#include "font_fixture.h"
#include "platform/resources.h"
#include "surface_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

TEST(CanvasPixels, BlendDividesBy256AndFullOpacityStores) {
    struct Case {
        uint32_t background, colour;
        int opacity;
        uint32_t expected;
    };
    // Each channel follows (colour x opacity + background x (255 - opacity)) >> 8: 0xFF over 0x10
    // at 51 is (13005 + 3264) >> 8 = 63 = 0x3F. The weights add up to 255 while the shift divides
    // by 256, so 0xAB at 255 would come out as 0xAA; full opacity therefore has to store the
    // colour directly.
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 136, 0x878787}, // (255 x 136) >> 8 = 135
        {0x102030, 0xFFFFFF, 51, 0x3F4C59},  {0x102030, 0xFFFFFF, 136, 0x8E969D},
        {0xFFFFFF, 0x000000, 0, 0xFEFEFE}, // nothing laid on, yet >> 8 darkens by one
        {0x102030, 0xABCDEF, 255, 0xABCDEF},
    };
    for (const Case& c : cases) {
        TestSurface surface(1, 1);
        surface.canvas.setPixel(0, 0, c.background);
        surface.canvas.blendPixel(0, 0, c.colour, c.opacity);
        EXPECT_EQ(surface.at(0, 0), c.expected) << c.opacity;
    }
}

TEST(CanvasPixels, StoresBlueGreenRedAndHonoursFlipAlignmentAndBounds) {
    // 3 x 2 pixels, rows of 9 bytes padded to 12, bottom row first.
    std::vector<uint8_t> block(24, 0);
    CCanvas canvas;
    ASSERT_TRUE(canvas.createSurface(3, 2, 3, block, 24, 0xFF0000, 0x00FF00, 0x0000FF, true, 4));
    canvas.setPixel(2, 0, 0x123456);
    // One pixel beyond each of the four edges, then a blend further out; none of them may change a
    // byte of the block.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}})
        canvas.setPixel(x, y, 0xFFFFFF);
    canvas.blendPixel(5, 5, 0xFFFFFF, 255);
    std::vector<uint8_t> expected(24, 0);
    // With the bottom row stored first, y = 0 is the second stored row and begins at byte 12.
    // Pixel x = 2 lies 2 x 3 = 6 bytes further on, with blue first.
    expected[12 + 6] = 0x56;
    expected[12 + 7] = 0x34;
    expected[12 + 8] = 0x12;
    EXPECT_EQ(block, expected);
}

TEST(CanvasSurface, RefusesBadFormatsAndKeepsTheEarlierSurface) {
    std::vector<uint8_t> good(12, 0), small(11, 0);
    CCanvas canvas;
    ASSERT_TRUE(canvas.createSurface(2, 2, 2, good, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0));
    // Refused in turn: a red mask that also covers blue, an empty green mask, 16 bits per pixel, a
    // block one byte short of 2 x 2 x 3 = 12, and a width of 3 in rows of 2 pixels.
    EXPECT_FALSE(canvas.createSurface(2, 2, 2, good, 24, 0xFF00FF, 0x00FF00, 0x0000FF, false, 0));
    EXPECT_FALSE(canvas.createSurface(2, 2, 2, good, 24, 0xFF0000, 0, 0x0000FF, false, 0));
    EXPECT_FALSE(canvas.createSurface(2, 2, 2, good, 16, 0xFF0000, 0x00FF00, 0x0000FF, false, 0));
    EXPECT_FALSE(canvas.createSurface(2, 2, 2, small, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0));
    EXPECT_FALSE(canvas.createSurface(3, 2, 2, good, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0));
    EXPECT_FALSE(canvas.retarget(2, 2, 2, good, 8, false)); // rows of 8 bytes need 14
    EXPECT_FALSE(canvas.retarget(2, -1, 2, good, 0, false));
    // Drawing after all the refusals shows that the first surface is still attached: pixel (1, 1)
    // begins at byte 6 + 3 = 9 of good.
    canvas.setPixel(1, 1, 0xFFFFFF);
    EXPECT_EQ(good[9], 0xFF);
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0; }));
    // The last row needs no padding: 2 rows of 8 bytes, the second used for 6.
    std::vector<uint8_t> padded(14, 0);
    EXPECT_TRUE(canvas.retarget(2, 2, 2, padded, 8, false));
}

TEST(CanvasText, CoverageTwoSkipsThreeToEightBlendAndNineUpReplace) {
    // One glyph row: coverages 0, 2, 3, 8, 9, 15; a second row one lower holds a single 3.
    auto font = makeFont({{'A', 6, 7, 1, {{0, 2, 3, 8, 9, 15}, {3, 0, 0, 0, 0, 0}}}});
    TestSurface surface(8, 4);
    surface.fill(0x102030);
    CPixelFont* loaded = surface.canvas.loadFont(font);
    ASSERT_NE(loaded, nullptr);
    surface.canvas.drawText(loaded, 1, 0, 0, 0xFFFFFF, "A");
    // The pen at x = 1 and the top offset of 1 put the first glyph row at (1, 1). Coverage 3
    // blends with opacity 3 x 17 = 51 and coverage 8 with 8 x 17 = 136, which gives the same
    // colours as in the blend test. Coverage 2 leaves the background alone, and 9 already stores
    // the full colour.
    const uint32_t expectedRow1[8] = {0x102030, 0x102030, 0x102030, 0x3F4C59,
                                      0x8E969D, 0xFFFFFF, 0xFFFFFF, 0x102030};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(surface.at(x, 1), expectedRow1[x]) << x;
        EXPECT_EQ(surface.at(x, 0), 0x102030u) << x;
    }
    EXPECT_EQ(surface.at(1, 2), 0x3F4C59u);
    EXPECT_EQ(surface.at(2, 2), 0x102030u);
}

TEST(CanvasText, LineFeedReturnsToStartOneLineLower) {
    auto font = makeFont({{'A', 1, 3, 0, {{15}}}, {'B', 1, 2, 2, {{15}}}});
    TestSurface surface(10, 10);
    CPixelFont* loaded = surface.canvas.loadFont(font);
    ASSERT_EQ(loaded->lineHeight(), 3); // top 0 + bottom 3
    surface.canvas.drawText(loaded, 2, 1, 0, 0xFFFFFF, "AA\nB");
    TestSurface expected(10, 10);
    // The second A stands one advance of 3 to the right. B returns to x = 2 and lands on y = 1 +
    // line height 3 + its top offset 2 = 6.
    for (auto [x, y] : {std::pair{2, 1}, {5, 1}, {2, 6}})
        expected.canvas.setPixel(x, y, 0xFFFFFF);
    EXPECT_EQ(surface.pixels, expected.pixels);
}

// Draws glyphs one by one, proportionally, at the given pens: the reference for fixed pitch.
std::vector<uint8_t> drawnAt(const char* fontName, const std::vector<std::pair<char, int>>& pens) {
    TestSurface surface(60, 20);
    CPixelFont* font = surface.canvas.loadFont(platform::findFont(fontName));
    for (auto [c, x] : pens)
        surface.canvas.drawText(font, x, 0, 0, 0xFFFFFF, std::string(1, c));
    return surface.pixels;
}

// Uses the same 60 x 20 surface and the same origin as drawnAt(), because the two pixel vectors
// are compared byte for byte.
std::vector<uint8_t> drawnFixed(const char* fontName, float factor, const char* text) {
    TestSurface surface(60, 20);
    CPixelFont* font = surface.canvas.loadFont(platform::findFont(fontName));
    surface.canvas.setFontFactor(font, factor);
    surface.canvas.drawText(font, 0, 0, CCanvas::FixedPitch, 0xFFFFFF, text);
    return surface.pixels;
}

// A cell is the font's largest advance times the factor, rounded: 11 x 0.64 = 7.04 gives 7 for
// ARIAL8, and 18 x 0.9 = 16.2 gives 16 for PIXEL16. A narrower glyph is moved in by half the spare
// width, (7 - 3) / 2 = 2, so the i in the third cell starts at 14 + 2 = 16. A wider glyph is not
// moved to the left.
TEST(CanvasText, FixedPitchCentresNarrowGlyphsAndLetsWideOnesOverlap) {
    // ARIAL8 at 0.64: cell 7. "i" (advance 3) sits 2 pixels into its cell; "W" (advance 10)
    // starts at its cell and reaches 3 pixels into the next; the pen always moves 7.
    EXPECT_EQ(drawnFixed("ARIAL8", 0.64f, "iWi"),
              drawnAt("ARIAL8", {{'i', 2}, {'W', 7}, {'i', 16}}));
    // PIXEL16 at 0.9: cell 16; "3" (advance 18) overlaps the next cell by 2.
    EXPECT_EQ(drawnFixed("PIXEL16", 0.9f, "33:"),
              drawnAt("PIXEL16", {{'3', 0}, {'3', 16}, {':', 32 + 5}}));

    CCanvas canvas;
    CPixelFont* arial = canvas.loadFont(platform::findFont("arial8"));
    canvas.setFontFactor(arial, 0.64f);
    EXPECT_EQ(arial->cellWidth(), 7);
    // Fixed pitch counts two cells of 7, while proportional text adds the advances 3 + 10.
    EXPECT_EQ(canvas.measureText(arial, "iW", CCanvas::FixedPitch).width, 14);
    EXPECT_EQ(canvas.measureText(arial, "iW", 0).width, 13);
}

TEST(CanvasText, MeasuresWidestLineAndLineCount) {
    auto font = makeFont({{'a', 1, 5, 0, {{15}}}, {'b', 1, 6, 0, {{15}, {15}, {15}, {15}}}});
    CCanvas canvas;
    CPixelFont* loaded = canvas.loadFont(font);
    ASSERT_EQ(loaded->lineHeight(), 4);
    ASSERT_EQ(loaded->largestAdvance(), 6);
    canvas.setFontFactor(loaded, 0.75f); // cell floor(4.5 + 0.5) = 5
    struct Case {
        const char* text;
        unsigned flags;
        int width, height;
    };
    // The height is the number of line feeds plus one, times the line height of 4, so an empty
    // text is still 4 high and two line feeds alone give 12. The width is that of the widest line
    // wherever it stands: "bb" gives 6 + 6 = 12, and "bab" in cells of 5 gives 15.
    const Case cases[] = {
        {"a\nbb", 0, 12, 8},
        {"bb\na", 0, 12, 8},
        {"", 0, 0, 4},
        {"\n\n", 0, 0, 12},
        {"ab\nbab", CCanvas::FixedPitch, 15, 8},
    };
    for (const Case& c : cases) {
        TextSize size = canvas.measureText(loaded, c.text, c.flags);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
}

TEST(CanvasText, FontsOfAnotherCanvasOrNoneDrawAndMeasureNothing) {
    auto font = makeFont({{'a', 1, 5, 0, {{15}}}});
    CCanvas other;
    CPixelFont* foreign = other.loadFont(font);
    TestSurface surface(4, 4);
    // A font from another canvas is treated like a null pointer, and its size is 0 x 0, without
    // even the height of one line.
    for (const CPixelFont* f : {foreign, static_cast<CPixelFont*>(nullptr)}) {
        surface.canvas.drawText(f, 0, 0, 0, 0xFFFFFF, "a");
        TextSize size = surface.canvas.measureText(f, "a", 0);
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
    }
    EXPECT_TRUE(surface.blank());
}

TEST(CanvasText, RefusesFontsThatAreNotFourBitOrTooShort) {
    CCanvas canvas;
    EXPECT_EQ(canvas.loadFont(makeFont({}, 8)), nullptr);
    auto font = makeFont({});
    // The header and glyph table take 20 + 256 x 20 = 5140 bytes, so this is one byte too few.
    font.resize(5139);
    EXPECT_EQ(canvas.loadFont(font), nullptr);
    EXPECT_EQ(canvas.loadFont({}), nullptr);
}

TEST(CanvasText, GlyphRecordsThatPointOutsideTheResourceDrawNothing) {
    auto font = makeFont({{'a', 4, 5, 0, {{15, 15, 15, 15}}}, {'b', 2, 3, 0, {{15, 15}}}});
    // Overwrites one number of a glyph's 20-byte record: field 0 is the width, 1 the advance, 2
    // the height, 3 the top offset and 4 the pixel offset, counted from byte 20.
    auto setField = [&](int code, int field, int32_t value) {
        putLe32(font, 20 + 20 * static_cast<size_t>(code) + 4 * field, value);
    };
    setField('c', 2, 1000); // height 1000 with pixels at offset 0: beyond the data
    setField('c', 0, 20);
    setField('d', 4, -4); // pixels before the glyph table
    setField('d', 2, 1);
    setField('d', 0, 2);
    setField('e', 0, -3); // negative width
    setField('e', 2, 1);
    setField('f', 1, std::numeric_limits<int32_t>::max()); // absurd advance
    setField('g', 3, std::numeric_limits<int32_t>::min()); // absurd top offset
    setField('g', 2, 1);
    setField('g', 0, 1);
    TestSurface surface(20, 8);
    CPixelFont* loaded = surface.canvas.loadFont(font);
    ASSERT_NE(loaded, nullptr);
    // The damaged records must not reach the font's metrics: both values come from a and b alone.
    EXPECT_EQ(loaded->largestAdvance(), 5);
    EXPECT_EQ(loaded->lineHeight(), 1);
    surface.canvas.drawText(loaded, 0, 0, 0, 0xFFFFFF, "cdefg");
    EXPECT_TRUE(surface.blank());
    // The letters c to g add no width, which leaves 5 + 3 = 8.
    EXPECT_EQ(surface.canvas.measureText(loaded, "cdefgab", 0).width, 8);
    surface.canvas.drawText(loaded, 0, 0, 0, 0xFFFFFF, "cdefgab");
    // With the pen still at 0 after c to g, a covers x = 0 to 3 and b, one advance of 5 later, x =
    // 5 and 6. Both checks look at the last pixel of a glyph.
    EXPECT_EQ(surface.at(3, 0), 0xFFFFFFu);
    EXPECT_EQ(surface.at(6, 0), 0xFFFFFFu);
}

TEST(CanvasText, TextFarOffTheSurfaceIsCutWithoutHarm) {
    TestSurface surface(8, 8);
    CPixelFont* font = surface.canvas.loadFont(platform::findFont("ARIAL8"));
    std::string longText(100000, 'W');
    // Adding the first W's advance of 10 to this pen would go beyond the range of int.
    surface.canvas.drawText(font, std::numeric_limits<int>::max() - 5, 0, 0, 0xFFFFFF, "WW");
    surface.canvas.drawText(font, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                            0, 0xFFFFFF, longText);
    EXPECT_TRUE(surface.blank());
    // A factor that is not a number has to give cells of width 0. A huge one has to be limited so
    // that 100000 cells still add up to a positive int.
    surface.canvas.setFontFactor(font, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(surface.canvas.measureText(font, "WW", CCanvas::FixedPitch).width, 0);
    surface.canvas.setFontFactor(font, 1e30f);
    EXPECT_GT(surface.canvas.measureText(font, longText, CCanvas::FixedPitch).width, 0);
}

TEST(CanvasShapes, FillIncludesEdgesAndIsClipped) {
    TestSurface surface(4, 3);
    // The arguments are two corners and both belong to the rectangle, so this fills 2 x 2 pixels.
    surface.canvas.fillRect(1, 1, 2, 2, 0x00FF00);
    surface.canvas.fillRect(-1000000, -5, -1, 100, 0xFFFFFF); // wholly left of the surface
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(surface.at(x, y), (x >= 1 && x <= 2 && y >= 1) ? 0x00FF00u : 0u);
}

TEST(CanvasShapes, GradientInterpolatesRowsThenColumns) {
    TestSurface surface(3, 2);
    // Rows n = 2, columns m = 3; integer divisions never quite reach the right-hand colours.
    surface.canvas.gradientRect({0, 0, 2, 1}, 0x000000, 0x0000FF, 0xFF0000, 0x000000);
    // The values follow (left x (m - x) + right x x) / m. The second row first gets its own edge
    // colours halfway down, red 255 / 2 = 127 on the left and blue 127 on the right. Its red then
    // runs 127, 254 / 3 = 84 and 127 / 3 = 42.
    const uint32_t expected[2][3] = {{0x000000, 0x000055, 0x0000AA},
                                     {0x7F0000, 0x54002A, 0x2A0054}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(surface.at(x, y), expected[y][x]) << x << "," << y;

    TestSurface untouched(3, 3);
    // First the bottom lies above the top, then the right edge lies left of the left one. Such
    // rectangles draw nothing; they are not turned round.
    untouched.canvas.gradientRect({0, 2, 2, 1}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    untouched.canvas.gradientRect({2, 0, 1, 2}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    EXPECT_TRUE(untouched.blank());
}

TEST(CanvasShapes, GradientKeepsItsSlopeWhenCutAtTheEdge) {
    TestSurface whole(4, 1), cut(2, 1);
    whole.canvas.gradientRect({0, 0, 3, 0}, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF);
    // This is the same four-pixel gradient moved two pixels to the left. Colours count from the
    // rectangle's own edge at -2, not from the surface edge, so the visible pixels match the last
    // two of the whole gradient.
    cut.canvas.gradientRect({-2, 0, 1, 0}, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF);
    EXPECT_EQ(cut.at(0, 0), whole.at(2, 0));
    EXPECT_EQ(cut.at(1, 0), whole.at(3, 0));
}

} // namespace
