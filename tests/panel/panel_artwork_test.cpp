// The built-in panel artwork against the layout the panel window builds from it.
#include "panel/panel_layout.h"
#include "panel/skin_image.h"
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

namespace layout = panel_layout;

// Empty when fromBitmap refuses what findBitmap gave, so the tests assert the result before they
// read any pixel from it.
std::optional<SkinImage> bitmap(int number) {
    return SkinImage::fromBitmap(platform::findBitmap(number));
}

// Weighs red, green and blue 3 : 6 : 1 in whole numbers, so the result stays within 0 to 255. Pure
// red, 0xFF0000, gives 255 * 3 / 10 = 76.
int luma(uint32_t colour) {
    return ((colour >> 16 & 0xFF) * 3 + (colour >> 8 & 0xFF) * 6 + (colour & 0xFF)) / 10;
}

// The size is asserted first because the loops take their coordinates from the layout and colourAt
// must stay inside the image. The display area has to be exactly 0 in each pixel, while the text
// areas only need contrast, so a luma bound on sampled columns is enough there.
TEST(PanelArtwork, SkinHasItsRegionsWhereTheTextsAndTheDisplayGo) {
    auto skin = bitmap(layout::kSkinBitmap);
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->width, layout::kWidth);
    ASSERT_EQ(skin->height, layout::kHeight);
    for (int y = layout::kDisplayTop; y < layout::kDisplayBottom; ++y)
        for (int x = layout::kDisplayLeft; x < layout::kDisplayRight; ++x)
            ASSERT_EQ(skin->colourAt(x, y), 0u) << x << ", " << y;
    // Light title text stands on a dark strip, black labels and caption on light ground.
    for (int x = layout::kTitleX; x < 300; x += 7)
        for (int y = 2; y < 18; ++y)
            EXPECT_LT(luma(skin->colourAt(x, y)), 50) << x << ", " << y;
    for (int x = 8; x < layout::kWidth - 8; x += 5)
        for (int y = layout::kLabelY; y < layout::kLabelY + 11; ++y)
            EXPECT_GT(luma(skin->colourAt(x, y)), 150) << x << ", " << y;
    for (int x = layout::kCaptionLeft; x < layout::kCaptionRight; x += 5)
        for (int y = layout::kCaptionTop; y < layout::kCaptionBottom; ++y)
            EXPECT_GT(luma(skin->colourAt(x, y)), 150) << x << ", " << y;
}

// Corner pixels are compared in skin coordinates: pixel (x, y) of an image lies on the skin at
// (spec.x + x, kButtonY + y). The sizes are asserted before that, since the corners are taken from
// kButtonSize.
TEST(PanelArtwork, EveryButtonImageFitsTheSkinAroundItsPlace) {
    auto skin = bitmap(layout::kSkinBitmap);
    ASSERT_TRUE(skin);
    for (const layout::ButtonSpec& spec : layout::buttons())
        for (int number : {spec.normal, spec.pushed, spec.disabled}) {
            // Zero stands for a state that has no image of its own.
            if (number == 0)
                continue;
            auto image = bitmap(number);
            ASSERT_TRUE(image) << "bitmap " << number;
            ASSERT_EQ(image->width, layout::kButtonSize) << "bitmap " << number;
            ASSERT_EQ(image->height, layout::kButtonSize) << "bitmap " << number;
            // The opaque image looks round: its corners repeat the skin beneath them.
            for (int x : {0, layout::kButtonSize - 1})
                for (int y : {0, layout::kButtonSize - 1}) {
                    uint32_t corner = image->colourAt(x, y);
                    uint32_t below = skin->colourAt(spec.x + x, layout::kButtonY + y);
                    // The channels are compared one by one, as signed numbers, because an unsigned
                    // difference would wrap. 0x10 against 0x12 differs by 2 and passes; 0x13 would
                    // fail.
                    for (int shift : {0, 8, 16})
                        EXPECT_LE(std::abs(static_cast<int>(corner >> shift & 0xFF) -
                                           static_cast<int>(below >> shift & 0xFF)),
                                  2)
                            << "bitmap " << number << " corner " << x << ", " << y;
                }
        }
}

TEST(PanelArtwork, SliderImagesHaveTheirSizesAndKeyColours) {
    auto thumb = bitmap(layout::kThumbBitmap);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 22);
    EXPECT_LE(thumb->height, 18);
    EXPECT_EQ(thumb->keyColour(), 0xFEFEFDu);
    // These widths, with the 22 pixel thumb, are the ones the SliderModel tests calculate with.
    const struct { int number, width; } tracks[] = {{133, 256}, {175, 105}, {177, 67}, {223, 137}};
    for (const auto& track : tracks) {
        auto image = bitmap(track.number);
        ASSERT_TRUE(image) << "bitmap " << track.number;
        EXPECT_EQ(image->width, track.width);
        EXPECT_EQ(image->height, 18);
        EXPECT_EQ(image->keyColour(), 0x008000u);
        // The border is transparent all round; the rail is not.
        EXPECT_EQ(image->colourAt(image->width - 1, image->height - 1), 0x008000u);
        EXPECT_NE(image->colourAt(image->width / 2, image->height / 2), 0x008000u);
    }
    for (const layout::SliderSpec& spec : layout::sliders()) {
        auto track = bitmap(spec.track);
        ASSERT_TRUE(track);
        EXPECT_LE(spec.x + track->width, layout::kWidth) << "slider " << static_cast<int>(spec.id);
        EXPECT_GE(spec.labelX, spec.x);
    }
}

// Buttons of mode Always take part in both rounds, because they share the row with the buttons of
// either mode.
TEST(PanelArtwork, ControlsOfOneModeDoNotOverlap) {
    for (auto mode : {layout::Mode::Playback, layout::Mode::Processing}) {
        std::vector<std::pair<int, int>> spans;
        for (const layout::ButtonSpec& spec : layout::buttons())
            if (spec.mode == mode || spec.mode == layout::Mode::Always)
                spans.push_back({spec.x, spec.x + layout::kButtonSize});
        std::sort(spans.begin(), spans.end());
        // The spans are half open and sorted by their left edge, so comparing neighbours finds any
        // overlap. A button that begins exactly where the one before it ends is allowed.
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans[i - 1].second, spans[i].first) << "button at " << spans[i].first;
        EXPECT_LE(spans.back().second, layout::kWidth);
    }
}

TEST(PanelArtwork, IconsArePngPicturesWithAlpha) {
    const struct {
        int number;
        uint32_t size;
    } icons[] = {{128, 64}, {205, 32}};
    for (const auto& icon : icons) {
        auto png = platform::findIcon(icon.number);
        // The 8 byte signature and the complete IHDR chunk (4 length, 4 type, 13 data, 4 checksum)
        // make 33 bytes, so the fixed offsets read below all exist.
        ASSERT_GE(png.size(), 33u) << "icon " << icon.number;
        EXPECT_EQ(png[1], 'P');
        EXPECT_EQ(png[2], 'N');
        EXPECT_EQ(png[3], 'G');
        // PNG stores numbers with the high byte first. Each byte is widened to uint32_t before its
        // shift, which keeps a high byte of 0x80 or more out of the sign bit of an int.
        auto be32 = [&](size_t at) {
            return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 |
                   uint32_t{png[at + 2]} << 8 | png[at + 3];
        };
        // Width and height are the first two IHDR fields, at 16 and 20; the colour type follows at
        // 25, after the bit depth.
        EXPECT_EQ(be32(16), icon.size);
        EXPECT_EQ(be32(20), icon.size);
        EXPECT_EQ(png[25], 6) << "RGBA";
    }
    // A number without an icon gives an empty result, not an error.
    EXPECT_TRUE(platform::findIcon(130).empty());
}

} // namespace
