/*
 * Checks the fonts and the logo that are built into the platform resources. Fonts are looked up by
 * name, parsed with CPixelFont::parse() and compared with the metrics that text layout depends on.
 * The logo is loaded through a canvas as a mask, and its pixels are sampled and counted.
 */
#include "canvas/canvas.h"
#include "canvas/pixel_font.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

namespace {

TEST(FontResources, EachBuiltInFontHasTheMetricsOfTheFontTable) {
    struct Case {
        const char* name;
        int lineHeight, largestAdvance, glyphsWithPixels;
    };
    const Case cases[] = {
        {"ARIAL6", 10, 8, 216},   {"ARIAL7F", 11, 10, 216},   {"ARIAL7FK", 11, 10, 216},
        {"ARIAL8", 13, 11, 216},  {"ARIAL11FK", 19, 22, 215}, {"ARIAL12", 19, 16, 216},
        {"PIXEL10", 11, 11, 100}, {"PIXEL16", 18, 18, 100},
    };
    for (const Case& c : cases) {
        auto font = CPixelFont::parse(platform::findFont(c.name));
        ASSERT_TRUE(font) << c.name;
        int withPixels = 0;
        // The height alone decides whether a glyph counts as having pixels; a code without any is
        // still a valid record and may carry an advance.
        for (int code = 0; code < 256; ++code)
            withPixels += font->glyph(static_cast<uint8_t>(code)).height > 0;
        EXPECT_EQ(font->lineHeight(), c.lineHeight) << c.name;
        EXPECT_EQ(font->largestAdvance(), c.largestAdvance) << c.name;
        EXPECT_EQ(withPixels, c.glyphsWithPixels) << c.name;
        // Every printable ASCII character has an advance, so no text collapses.
        for (int code = 32; code < 127; ++code)
            EXPECT_GT(font->glyph(static_cast<uint8_t>(code)).advance, 0) << c.name << " " << code;
    }
}

// The fixed pitch drawing test builds its pen positions on these advances: an i of 3 is centred in
// a cell of 7, and a 3 of 18 runs 2 pixels beyond a cell of 16. If a font changes, both tests have
// to follow.
TEST(FontResources, AdvancesThatFixedPitchLayoutReliesOn) {
    auto arial8 = CPixelFont::parse(platform::findFont("ARIAL8"));
    auto pixel16 = CPixelFont::parse(platform::findFont("PIXEL16"));
    ASSERT_TRUE(arial8 && pixel16);
    EXPECT_EQ(arial8->glyph('i').advance, 3);
    EXPECT_EQ(arial8->glyph('W').advance, 10);
    EXPECT_EQ(pixel16->glyph('3').advance, 18);
    // The display's date and time are drawn in PIXEL16; their characters all carry pixels.
    for (char c : std::string_view("0123456789-.:"))
        EXPECT_GT(pixel16->glyph(static_cast<uint8_t>(c)).height, 0) << c;
}

TEST(FontResources, FontsAreFoundByNameWithoutRegardToCase) {
    auto upper = platform::findFont("ARIAL7FK");
    EXPECT_FALSE(upper.empty());
    // Comparing addresses instead of bytes shows that every spelling leads to the same stored
    // data.
    EXPECT_EQ(platform::findFont("Arial7fk").data(), upper.data());
    EXPECT_EQ(platform::findResource("FONTS", "arial7fk").data(), upper.data());
    // The beginning of existing names such as ARIAL7F is not a match, and a font's name is not
    // found under another resource type.
    EXPECT_TRUE(platform::findFont("ARIAL7").empty());
    EXPECT_TRUE(platform::findFont("").empty());
    EXPECT_TRUE(platform::findResource("BITMAP", "ARIAL8").empty());
}

TEST(FontResources, LogoIsADarkShapeOnALightGround) {
    auto logo = platform::findBitmap(206);
    ASSERT_FALSE(logo.empty());
    EXPECT_TRUE(platform::findBitmap(999).empty());
    // Loaded the way the idle screen loads it: inverted, up to 48 of 255.
    CCanvas canvas;
    CMaskBitmap* mask = canvas.loadMaskBitmap(logo, false, CMaskBitmap::Invert, 0, 48);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->width(), 42);
    ASSERT_EQ(mask->height(), 29);
    // Counts pixels at the full 48, which after the inversion are the black ones. More than 42 x
    // 29 / 4 = 304 of the 1218 must be black, while two opposite corners stay at 0 as light
    // ground.
    int full = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 42; ++x)
            full += mask->at(x, y) == 48;
    EXPECT_EQ(mask->at(0, 0), 0);
    EXPECT_EQ(mask->at(41, 28), 0);
    EXPECT_GT(full, 42 * 29 / 4);
}

} // namespace
