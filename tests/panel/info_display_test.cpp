/*
 * Tests the 576 x 46 information display by reading its pixels back. Records and progress bars are
 * drawn into one picture, and the display remembers the last record shown so that it can skip a
 * redraw; a progress bar replaces that memory with placeholders. Colours tell the drawn fields
 * apart, so the checks count pixels of a colour within a box and need no reference images. The
 * final tests build their own displays to vary the language or withhold a font.
 */
#include "panel/info_display.h"

#include "platform/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The array size is deduced from the field, so a longer text is cut to fit and still ends with a
// zero byte; a plain pointer would not compile.
template <size_t N> void setText(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

PictureInfo sampleRecord() {
    PictureInfo record;
    record.width = 704;
    record.height = 576;
    record.index = 17;
    setText(record.date, "18.12.26");
    setText(record.time, "13:45:07");
    setText(record.milliseconds, "360");
    setText(record.camera, "Camera 3");
    setText(record.info, "Gate north");
    setText(record.indexText, "17");
    setText(record.marker, "A");
    setText(record.serialNumber, "0815");
    return record;
}

// Bytes are stored blue, green, red and come back as 0xRRGGBB, the form used for the colours in
// these tests.
uint32_t pixel(const CInfoDisplay& display, int x, int y) {
    const uint8_t* p = &display.picture()[y * CInfoDisplay::kRowBytes + x * 3];
    return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

// Pixels of exactly this colour within the box (edges included).
int countColour(const CInfoDisplay& display, uint32_t colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    // The box is cut to the picture first, because pixel() does no range check.
    for (int y = std::max(y0, 0); y <= std::min(y1, CInfoDisplay::kHeight - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, CInfoDisplay::kWidth - 1); ++x)
            count += pixel(display, x, y) == colour;
    return count;
}

class InfoDisplayTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.setup()); }
    // Returns a copy, so a picture saved earlier is not changed by later drawing.
    std::vector<uint8_t> picture() const {
        return {display.picture().begin(), display.picture().end()};
    }
    CInfoDisplay display{Language::English};
};

TEST_F(InfoDisplayTest, RedrawsOnlyWhenATextOrTheModifiedFlagChanges) {
    PictureInfo record = sampleRecord();
    EXPECT_TRUE(display.showPictureInfo(record));
    auto drawn = picture();

    PictureInfo same = record;
    // Size, index and serial number are not drawn, so changing them must not cause a redraw. The
    // drawn number comes from indexText, which stays "17" here.
    same.width = 352;
    same.height = 288;
    same.index = 99;
    setText(same.serialNumber, "4711");
    EXPECT_FALSE(display.showPictureInfo(same));
    EXPECT_EQ(picture(), drawn);

    const std::vector<std::function<void(PictureInfo&)>> changes = {
        [](PictureInfo& r) { setText(r.date, "19.12.26"); },
        [](PictureInfo& r) { setText(r.time, "13:45:08"); },
        [](PictureInfo& r) { setText(r.milliseconds, "400"); },
        [](PictureInfo& r) { setText(r.camera, "Camera 4"); },
        [](PictureInfo& r) { setText(r.info, "Gate south"); },
        [](PictureInfo& r) { setText(r.indexText, "18"); },
        [](PictureInfo& r) { setText(r.marker, "B"); },
        [](PictureInfo& r) { r.modified = 1; },
        [](PictureInfo& r) { r.damage = PictureDamage::SecondField; },
    };
    // Each round changes one field, then shows the original record again. The picture must return
    // to exactly the same bytes, which also proves that nothing of the changed text is left
    // behind.
    for (size_t i = 0; i < changes.size(); ++i) {
        PictureInfo changed = record;
        changes[i](changed);
        EXPECT_TRUE(display.showPictureInfo(changed)) << i;
        EXPECT_NE(picture(), drawn) << i;
        EXPECT_TRUE(display.showPictureInfo(record)) << i;
        EXPECT_EQ(picture(), drawn) << i;
    }
}

TEST_F(InfoDisplayTest, DrawsEachFieldInItsColourAndPlace) {
    PictureInfo record = sampleRecord();
    record.modified = 1;
    record.damage = PictureDamage::Rejected;
    ASSERT_TRUE(display.showPictureInfo(record));
    struct Box {
        const char* field;
        uint32_t colour;
        int x0, y0, x1, y1;
    };
    // Fields sharing a colour are told apart by position: date and time meet between columns 180
    // and 183, the modified and damaged texts between rows 27 and 28. The picture number starts
    // where its translated label ends, hence the call.
    const Box boxes[] = {
        {"date and time labels", 0xC0B0FF, 4, 0, 230, 9},
        {"date", 0x40FF40, 4, 10, 180, 27},
        {"time", 0x40FF40, 183, 10, 312, 27},
        {"milliseconds", 0x40A040, 313, 16, 369, 26},
        {"camera", 0xFFFF20, 370, 8, 575, 20},
        {"picture number", 0xC0B0FF, display.pictureNumberX(), 19, 575, 29},
        {"info", 0xFFFF20, 4, 28, 479, 45},
        {"modified", 0xFF0000, 480, 28, 559, 45},
        {"damaged", 0xFF0000, 480, 18, 559, 27},
        {"marker", 0xFFFF20, 560, 28, 575, 45},
    };
    for (const Box& box : boxes)
        EXPECT_GT(countColour(display, box.colour, box.x0, box.y0, box.x1, box.y1), 0) << box.field;
    // Without the flags the modified and damaged fields stay black.
    record.modified = 0;
    record.damage = PictureDamage::None;
    // Returns true because the cleared flags differ from the record shown before, so the red texts
    // have to be erased.
    ASSERT_TRUE(display.showPictureInfo(record));
    EXPECT_EQ(countColour(display, 0xFF0000, 0, 0, 575, 45), 0);
}

TEST_F(InfoDisplayTest, SetupClearsTheShownRecordAndResetPutsPlaceholders) {
    // The remembered record is empty after setup(), so an empty one counts as already shown.
    EXPECT_FALSE(display.showPictureInfo(PictureInfo{}));
    // Changes only the remembered record. The pixels stay black until the next record is shown.
    display.resetShown();
    const PictureInfo& shown = display.shown();
    EXPECT_STREQ(shown.date, "--.--.--");
    EXPECT_STREQ(shown.time, "--:--:--");
    EXPECT_STREQ(shown.milliseconds, "");
    EXPECT_STREQ(shown.camera, "Camera    -");
    EXPECT_STREQ(shown.indexText, "-");
    EXPECT_STREQ(shown.info, "");
    EXPECT_STREQ(shown.marker, "");
    EXPECT_EQ(shown.modified, 0);
    // Nothing was drawn, and an empty record now differs from the shown one.
    EXPECT_EQ(countColour(display, 0, 0, 0, 575, 45), 576 * 46);
    EXPECT_TRUE(display.showPictureInfo(PictureInfo{}));
}

TEST_F(InfoDisplayTest, ProgressBarOfDoneOutOfTotal) {
    const char* label = "Undo";
    TextSize size = display.canvas().measureText(display.font(2), label, 0);
    // The bar starts 40 pixels after the measured label and takes in columns left to left + 300
    // and rows top to bottom, edges included.
    int left = size.width + 40, top = 16, bottom = 16 + size.height;
    int blank = display.canvas().measureText(display.font(2), "  ", 0).width;
    auto percentPixels = [&] { return countColour(display, 0xFFFF20, left + 320, 0, 575, 45); };
    // Looks only at the width of two blanks where the percentage begins. It is padded to three
    // places, so those columns are empty for "  0 %" and filled for "100 %".
    auto leadingPercentPixels = [&] {
        return countColour(display, 0xFFFF20, left + 320, 0, left + 320 + blank - 1, 45);
    };

    // Even at 0 of 7 the first column is filled; the next one already has the background colour of
    // the bar.
    ASSERT_TRUE(display.showProgress(0, 7, label));
    EXPECT_EQ(pixel(display, left, top), 0x6060FFu); // a one-pixel gradient column
    EXPECT_NE(pixel(display, left, bottom), 0x6060FFu);
    EXPECT_EQ(pixel(display, left + 1, top), 0x202040u);
    EXPECT_EQ(pixel(display, left + 300, bottom), 0x202040u);
    EXPECT_EQ(pixel(display, left + 301, top), 0u);
    EXPECT_GT(countColour(display, 0xFFFF20, 20, top, left - 1, bottom), 0); // the label
    EXPECT_GT(percentPixels(), 0);
    EXPECT_EQ(leadingPercentPixels(), 0); // "  0 %"

    ASSERT_TRUE(display.showProgress(7, 7, label));
    auto full = std::vector<uint8_t>(display.picture().begin(), display.picture().end());
    EXPECT_EQ(pixel(display, left + 300, top), 0x6060FFu);
    // A full bar covers its background completely.
    EXPECT_EQ(countColour(display, 0x202040, 0, 0, 575, 45), 0);
    EXPECT_GT(leadingPercentPixels(), 0); // "100 %"

    // More done than the total is limited to a full bar, so the picture equals the one for 7 of 7.
    ASSERT_TRUE(display.showProgress(9, 7, label));
    EXPECT_EQ(std::vector<uint8_t>(display.picture().begin(), display.picture().end()), full);
}

TEST_F(InfoDisplayTest, ProgressWithoutTotalChangesNothingAndProgressForcesTheNextRedraw) {
    PictureInfo record = sampleRecord();
    ASSERT_TRUE(display.showPictureInfo(record));
    auto drawn = picture();
    // A total of zero or less has no percentage. The call is refused before anything is drawn, and
    // the remembered record stays valid, as the skipped redraw below shows.
    EXPECT_FALSE(display.showProgress(1, 0, "Undo"));
    EXPECT_FALSE(display.showProgress(1, -3, "Undo"));
    EXPECT_EQ(picture(), drawn);
    EXPECT_FALSE(display.showPictureInfo(record));

    // The bar overwrites the record's picture, so the remembered record must go too; otherwise
    // showing the same record again would be skipped and the bar would stay visible.
    ASSERT_TRUE(display.showProgress(3, 7, "Undo"));
    EXPECT_STREQ(display.shown().date, "--.--.--");
    EXPECT_TRUE(display.showPictureInfo(record));
    EXPECT_EQ(picture(), drawn);
}

TEST_F(InfoDisplayTest, PanelMayBorrowTheCanvasForItsOwnPicture) {
    // The panel draws its labels into its skin (bottom-up, rows padded to 4 bytes) ...
    std::vector<uint8_t> skin(624 * 3 * 184, 0);
    ASSERT_TRUE(display.canvas().retarget(624, 184, 624, skin, 4, true));
    display.canvas().drawText(display.font(CInfoDisplay::kSliderLabelFont), 10, 0, 0, 0xFFFFFF,
                              "Speed");
    // Rows are stored bottom-up, so text drawn at y = 0 ends up in the last 13 rows of the buffer.
    EXPECT_TRUE(std::any_of(skin.end() - 624 * 3 * 13, skin.end(), [](uint8_t b) { return b; }));
    // ... and the display's own drawing still goes into the display picture.
    auto before = skin;
    // The canvas still points at the skin here, so the display has to direct it back to its own
    // picture before drawing.
    ASSERT_TRUE(display.showPictureInfo(sampleRecord()));
    EXPECT_EQ(skin, before);
    EXPECT_GT(countColour(display, 0x40FF40, 0, 0, 575, 45), 0);
    EXPECT_TRUE(display.retargetToPicture());
    EXPECT_EQ(display.canvas().width(), CInfoDisplay::kWidth);
}

TEST(InfoDisplay, PictureNumberFollowsItsLabelInEveryLanguage) {
    CInfoDisplay german(Language::German), english(Language::English);
    ASSERT_TRUE(german.setup());
    ASSERT_TRUE(english.setup());
    // Label widths are measured with a separate canvas, so the expected positions do not depend on
    // what the displays report.
    CCanvas canvas;
    CPixelFont* font = canvas.loadFont(platform::findFont("ARIAL7F"));
    int bild = canvas.measureText(font, "Bild", 0).width;
    int frame = canvas.measureText(font, "Frame", 0).width;
    // The label starts at column 370 and a gap of 8 pixels separates it from the number.
    EXPECT_EQ(german.pictureNumberX(), 370 + bild + 8);
    EXPECT_EQ(english.pictureNumberX(), 370 + frame + 8);
    // "Bild" is the shorter label, so the German number stands further left.
    EXPECT_LT(german.pictureNumberX(), english.pictureNumberX());
}

TEST(InfoDisplay, LoadingStopsAtTheFirstMissingFontInLoadOrder) {
    // Load order 0, 1, 2, 3, 4, 5, 7, 6: without "Arial7F" (7), the title font 6 stays absent.
    CInfoDisplay display(Language::English);
    std::vector<std::string> asked;
    // An empty span stands for a missing font. Recording each name shows both the order and that
    // loading ends there, since no request follows "Arial7F".
    EXPECT_FALSE(display.setup([&](std::string_view name) {
        asked.emplace_back(name);
        return name == "Arial7F" ? std::span<const uint8_t>{} : platform::findFont(name);
    }));
    EXPECT_EQ(asked, (std::vector<std::string>{"pixel16", "pixel10", "Arial8", "Arial6", "Arial8",
                                               "Arial7FK", "Arial7F"}));
    for (int index = 0; index < 6; ++index)
        EXPECT_NE(display.font(index), nullptr) << index;
    for (int index : {6, 7})
        EXPECT_EQ(display.font(index), nullptr) << index;
    // Without font 7 the label has no width, which leaves 370 + 0 + 8.
    EXPECT_EQ(display.pictureNumberX(), 378);
    EXPECT_NE(display.font(2), display.font(4)); // two loads of one resource
    // The labels in font 7 are blank; the rest is drawn.
    ASSERT_TRUE(display.showPictureInfo(sampleRecord()));
    EXPECT_EQ(countColour(display, 0xC0B0FF, 0, 0, 575, 45), 0);
    EXPECT_GT(countColour(display, 0x40FF40, 0, 0, 575, 45), 0);
}

} // namespace
