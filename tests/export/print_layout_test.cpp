/*
 * Checks the geometry and the texts of a printed page: a centred square with the picture at its
 * top and six text cells in three rows below. layoutPrintedPage takes the page in pixels and
 * millimetres, a picture's information and a language, and returns no page if a width is zero. The
 * expected numbers belong to one A4 page of 4960 x 7016 pixels, so a changed rounding step shows
 * up as a shift of single pixels.
 */
#include "export/print_layout.h"
#include "export/sample_picture_info.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void expectRect(const platform::Rect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(PrintLayout, A4AtSixHundredDpi) {
    const auto page =
        layoutPrintedPage(4960, 7016, 210, 297, samplePictureInfo(), Language::German);
    ASSERT_TRUE(page.has_value());
    expectRect(page->square, 945, 1973, 4015, 5043); // 3070 x 3070 around (2480, 3508)
    EXPECT_EQ(page->rowHeight, 63);
    EXPECT_EQ(page->fontCellHeight, 56);
    // The picture takes three quarters of the square's height: 3070 * 3 / 4 is 2302, rounded down,
    // which puts the first text row at 1973 + 2302 = 4275.
    expectRect(page->picture, 945, 1973, 4015, 1973 + 2302);

    // L 945, M 2480, B 4275, t 511.
    expectRect(page->cells[0].box, 945, 4275, 2480, 4338);
    expectRect(page->cells[1].box, 2480, 4275, 4015, 4338);
    expectRect(page->cells[2].box, 945, 4338, 2480, 4401);
    expectRect(page->cells[3].box, 2480, 4338, 4015, 4401);
    expectRect(page->cells[4].box, 945, 4401, 3504, 4464);
    expectRect(page->cells[5].box, 3504, 4401, 4016, 4464);
    expectRect(page->cells[1].labelArea, 2484, 4275, 4015, 4338);
    // The value starts halfway across the cell: 2480 + 1535 / 2 = 3247, rounded down.
    expectRect(page->cells[1].valueArea, 3247, 4275, 4015, 4338);

    EXPECT_EQ(page->cells[0].label, "Seriennummer:");
    EXPECT_EQ(page->cells[0].value, "4711");
    EXPECT_EQ(page->cells[1].value, "Eingang");
    EXPECT_EQ(page->cells[2].value, "04.03.1999");
    // Time and milliseconds are separate fields, joined here without a separator because the
    // second one brings its own dot.
    EXPECT_EQ(page->cells[3].value, "05:00:10.250");
    EXPECT_EQ(page->cells[4].label, "Info: Alarm");
    EXPECT_EQ(page->cells[4].value, "");
    // One Latin-1 byte for the umlaut, not UTF-8. The escape ends at n, which is no hexadecimal
    // digit.
    EXPECT_EQ(page->cells[5].label, "Ver\xE4ndert");
}

TEST(PrintLayout, LabelsFollowTheLanguage) {
    PictureInfo info = samplePictureInfo();
    // Without the modified mark the sixth cell stays in place but its label is empty.
    info.modified = 0;
    const auto english = layoutPrintedPage(4960, 7016, 210, 297, info, Language::English);
    ASSERT_TRUE(english.has_value());
    EXPECT_EQ(english->cells[0].label, "Serialnumber:");
    EXPECT_EQ(english->cells[1].label, "Camera"); // the table holds it without a colon
    EXPECT_EQ(english->cells[3].label, "Time:");
    EXPECT_EQ(english->cells[5].label, "");
    const auto french =
        layoutPrintedPage(4960, 7016, 210, 297, samplePictureInfo(), Language::French);
    ASSERT_TRUE(french.has_value());
    EXPECT_EQ(french->cells[4].label, "Info : Alarm");
    EXPECT_EQ(french->cells[5].label, "Modifi\xE9");
}

TEST(PrintLayout, UnterminatedFieldsStopAtTheirEnd) {
    PictureInfo info;
    // Fills the arrays to their last byte, leaving no terminator, so the reader has to stop at the
    // array size. The time field adds nothing to the fourth cell's expected text.
    std::memset(info.camera, 'K', sizeof info.camera);
    std::memset(info.milliseconds, '9', sizeof info.milliseconds);
    const auto page = layoutPrintedPage(4960, 7016, 210, 297, info, Language::English);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->cells[1].value, std::string(sizeof info.camera, 'K'));
    EXPECT_EQ(page->cells[3].value, std::string(sizeof info.milliseconds, '9'));
}

TEST(PrintLayout, DeviceWithoutSizeGivesNoPage) {
    EXPECT_FALSE(layoutPrintedPage(4960, 7016, 0, 297, {}, Language::English).has_value());
    EXPECT_FALSE(layoutPrintedPage(0, 7016, 210, 297, {}, Language::English).has_value());
}

} // namespace
