/*
 * Paints the printed page onto an image and checks single pixels of it, then prints through
 * QPrinter and the print dialog. The page tests call paintPrintedPage directly, with a small
 * picture of known colours on a white A4 page, so each expected position can be stated in device
 * pixels. The viewer tests need a player from the fixture, with a picture shown in all but one of
 * them. They look at the PDF written, the recorded messages, the hook calls and whether a dialog
 * appeared at all.
 */
#include "app/picture_print.h"
#include "app/print_page.h"
#include "export/sample_picture_info.h"
#include "qt_test_support.h"
#include "text/text.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// All have full alpha, because QImage::pixel returns alpha 0xFF for an RGB32 image and the tests
// compare whole values.
constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr QRgb kCyan = 0xFF00FFFF, kMagenta = 0xFFFF00FF, kOrange = 0xFFFF8000, kGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A picture of 4 x 2 pixels, top row first.
QImage eightColours() {
    // The eight colours all differ, so each corner of the printed picture shows whether it was
    // mirrored or turned.
    QImage picture(4, 2, QImage::Format_RGB32);
    const QRgb colours[2][4] = {{kRed, kGreen, kBlue, kYellow}, {kCyan, kMagenta, kOrange, kGrey}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            picture.setPixel(x, y, colours[y][x]);
        }
    }
    return picture;
}

// A white page of 4960 x 7016 pixels that reports 210 x 297 mm, as an A4 printer at 600 dpi.
QImage a4Page() {
    QImage page(4960, 7016, QImage::Format_RGB32);
    // 600 dpi is about 23622 dots per metre. The two values differ slightly from it so that the
    // size in whole millimetres comes out right: 4960 / 23619 m is 210.0 mm and 7016 / 23623 m is
    // 297.0 mm.
    page.setDotsPerMeterX(23619);
    page.setDotsPerMeterY(23623);
    page.fill(kWhite);
    return page;
}

// The threshold is half brightness, so the pale edge pixels of smoothed glyphs do not count as
// text.
bool dark(const QImage& page, int x, int y) {
    return qGray(page.pixel(x, y)) < 128;
}

// The first column from x0 up to x1 (exclusive) with a dark pixel in rows y0 to y1
// (exclusive); x1 when there is none.
int firstDarkColumn(const QImage& page, int x0, int x1, int y0, int y1) {
    // Columns form the outer loop, so the result is the leftmost dark pixel whatever its row. A
    // result of x1 is how a test recognises an empty box.
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            if (dark(page, x, y)) {
                return x;
            }
        }
    }
    return x1;
}

TEST(PrintedPage, PictureAndTableFallWhereTheLayoutPutsThem) {
    QImage page = a4Page();
    ASSERT_EQ(page.widthMM(), 210);
    ASSERT_EQ(page.heightMM(), 297);
    {
        // The block ends the painter before the page's pixels are read.
        QPainter painter(&page);
        ASSERT_TRUE(
            paintPrintedPage(painter, eightColours(), samplePictureInfo(), Language::German));
    }

    // The picture fills (945, 1973) to (4015, 4275): 3070 pixels wide, the square's width.
    EXPECT_EQ(page.pixel(945, 1973), kRed);
    // The right and bottom edges are exclusive: column 4014 and row 4274 still belong to the
    // picture, while column 4015 is white.
    EXPECT_EQ(page.pixel(4014, 1973), kYellow);
    EXPECT_EQ(page.pixel(945, 4274), kCyan);
    EXPECT_EQ(page.pixel(4014, 4274), kGrey);
    EXPECT_EQ(page.pixel(944, 1973), kWhite);
    EXPECT_EQ(page.pixel(4015, 1973), kWhite);
    EXPECT_EQ(page.pixel(945, 1972), kWhite);
    // Nearest samples: every pixel of a row is one of the picture's colours, never a blend.
    for (const auto& [y, colours] :
         {std::pair{2000, std::set<QRgb>{kRed, kGreen, kBlue, kYellow}},
          std::pair{4250, std::set<QRgb>{kCyan, kMagenta, kOrange, kGrey}}}) {
        // The picture is 2302 rows high, so each of its two rows covers 1151: the upper one ends
        // at 3123 and the lower one starts at 3124. Rows 2000 and 4250 therefore sample one each.
        // A blended pixel would add a further colour to the set.
        std::set<QRgb> seen;
        for (int x = 945; x < 4015; ++x) {
            seen.insert(page.pixel(x, y));
        }
        EXPECT_EQ(seen, colours) << y;
    }

    // Box outlines: the first and last row and column of each box.
    for (const auto& [x, y] : {std::pair{945, 4275},
                               {2479, 4300},
                               {2480, 4300},
                               {4014, 4300},
                               {1000, 4337},
                               {1000, 4338},
                               {1000, 4463},
                               {3503, 4430},
                               {3504, 4430},
                               {4015, 4430}}) {
        // Neighbouring boxes each draw their own edge, so columns 2479 and 2480 are both black, as
        // are rows 4337 and 4338. The third row is divided at 3504 instead, and its right edge
        // falls on column 4015, one further than in the rows above.
        EXPECT_EQ(page.pixel(x, y), kBlack) << x << ", " << y;
    }
    for (const auto& [x, y] : {std::pair{946, 4276},
                               {2481, 4276},
                               {4015, 4300},
                               {4016, 4430},
                               {1000, 4464},
                               {1000, 4274 - 2302}}) {
        // The last point, 4274 - 2302, is row 1972, directly above the picture.
        EXPECT_EQ(page.pixel(x, y), kWhite) << x << ", " << y;
    }

    // Labels start 4 pixels inside their box, values at its middle (glyphs may start a few
    // pixels to the right of their origin).
    const struct {
        int left, right, top, bottom, valueLeft;
    } cells[] = {{945, 2480, 4275, 4338, 1712},
                 {2480, 4015, 4275, 4338, 3247},
                 {945, 2480, 4338, 4401, 1712},
                 {2480, 4015, 4338, 4401, 3247}};
    for (const auto& c : cells) {
        // The search leaves out the box's outline on all sides, since its black lines would be
        // found before any glyph.
        const int label = firstDarkColumn(page, c.left + 1, c.right - 1, c.top + 1, c.bottom - 1);
        EXPECT_GE(label, c.left + 4);
        EXPECT_LE(label, c.left + 16);
        // Starting 600 pixels in skips the label and still lies before the middle: half of 1535 is
        // 767, and 945 + 767 gives the expected 1712.
        const int value = firstDarkColumn(page, c.left + 600, c.right - 1, c.top + 1, c.bottom - 1);
        EXPECT_GE(value, c.valueLeft);
        EXPECT_LE(value, c.valueLeft + 16);
    }
    // The modified mark in the third row's right box.
    const int mark = firstDarkColumn(page, 3505, 4015, 4402, 4463);
    // The box starts at column 3504, and its text 4 pixels further in.
    EXPECT_GE(mark, 3508);
    EXPECT_LE(mark, 3508 + 16);
}

TEST(PrintedPage, TextsAreCentredAndClippedToTheirBox) {
    // The page asks for Liberation Sans by name; without it the machine's default font would
    // be measured instead.
    ASSERT_EQ(QFontInfo(QFont(QStringLiteral("Liberation Sans"))).family(),
              QStringLiteral("Liberation Sans"))
        << "fonts-liberation is not installed (bash scripts/deps.sh)";
    QImage page = a4Page();
    PictureInfo info = samplePictureInfo();
    // Without the modified mark the right box has no text of its own, so any dark pixel in it
    // would come from the long text beside it.
    info.modified = 0;
    // The last byte is left out of the fill, as the place of the terminating zero.
    std::memset(info.info, 'W', sizeof info.info - 1);
    {
        QPainter painter(&page);
        ASSERT_TRUE(paintPrintedPage(painter, eightColours(), info, Language::English));
    }
    // The long info text stops at its box; the box beside it stays empty.
    EXPECT_EQ(firstDarkColumn(page, 3505, 4015, 4402, 4463), 4015);
    // Counterpart to the check above: the text does reach the end of its own box, so it was cut
    // there and was not merely short.
    EXPECT_LT(firstDarkColumn(page, 3400, 3503, 4402, 4463), 3503);
    // "Eingang" (capitals and descenders) sits in the middle of its row of 63 pixels.
    int top = 4338, bottom = 4275;
    for (int y = 4276; y < 4337; ++y) {
        for (int x = 3247; x < 4014; ++x) {
            if (dark(page, x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Compares the gap above the text with the gap below it: with top 4282 and bottom 4330 both
    // are 7 and the difference is 0.
    EXPECT_LE(std::abs((top - 4275) - (4337 - bottom)), 8) << top << " " << bottom;
    EXPECT_GE(bottom - top, 40); // a cell of 56 pixels
}

TEST(PrintedPage, DeviceWithoutSizeGetsNothing) {
    QImage page(100, 100, QImage::Format_RGB32);
    // At this density 100 pixels measure 0.0001 mm, which is 0 in whole millimetres. A width of
    // zero is enough for the page to be refused.
    page.setDotsPerMeterX(1000000000);
    page.fill(kWhite);
    QPainter painter(&page);
    EXPECT_FALSE(paintPrintedPage(painter, eightColours(), samplePictureInfo(), Language::English));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shell's "command -v" succeeds only for a name it can resolve, so an exit status of 0 means
// that the program can be run.
bool hasProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

using ViewerPrint = ViewerTest;

TEST_F(ViewerPrint, PdfOfAShownPictureIsAValidPdf) {
    openAndShowFirst(writeTrack(2));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const std::string pdf = folder.file("page.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(printPictureOn(printer, player, samplePictureInfo()));
    EXPECT_EQ(printer.docName(), "Kestro Druckauftrag");
    EXPECT_TRUE(messages.shown.empty());

    const std::string bytes = readFile(pdf);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The end marker must stand within the last 16 bytes. The size check above keeps the
    // subtraction from wrapping around.
    EXPECT_NE(bytes.find("%%EOF", bytes.size() - 16), std::string::npos);
    const std::string png = folder.file("page");
    std::string render;
    if (hasProgram("pdftoppm")) {
        // With -singlefile pdftoppm adds no page number to the name, so both renderers write the
        // same file, png + ".png".
        render = "pdftoppm -png -r 20 -singlefile '" + pdf + "' '" + png + "'";
    } else if (hasProgram("gs")) {
        render = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile='" + png +
                 ".png' '" + pdf + "'";
    } else {
        // Skips only the rendering: the checks of the file's size, start and end have run by now.
        GTEST_SKIP() << "no PDF renderer installed";
    }
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    QImage rendered(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(rendered.isNull());
    // The picture's colour bars are printed: the middle of the square's upper part is coloured.
    const QRgb centre = rendered.pixel(rendered.width() / 2, rendered.height() * 2 / 5);
    EXPECT_NE(centre, kWhite);
}

TEST_F(ViewerPrint, PrinterThatCannotBeOpenedIsReported) {
    openAndShowFirst(writeTrack(2));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder "missing" is never created here, so the output file cannot be opened.
    printer.setOutputFileName(QString::fromStdString(folder.file("missing/page.pdf")));
    EXPECT_FALSE(printPictureOn(printer, player, samplePictureInfo()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "PVidoria");
    // The text is looked up with the single byte F6 for the umlaut. The literal is split because a
    // hex escape takes in all hex digits that follow, and the next letters, "ff", are such digits.
    EXPECT_EQ(messages.shown[0].text, lookupText("Fehler beim \xF6"
                                                 "ffnen des Druckertreibers!"));
}

TEST_F(ViewerPrint, WithoutAPictureNothingHappens) {
    int stopped = 0;
    // Not expected to be used. If a dialog did open, rejecting it would let the test fail on the
    // count instead of waiting in the dialog.
    DialogAnswer<QPrintDialog> answer([](QPrintDialog& dialog) { dialog.reject(); });
    printShownPicture(nullptr, player, samplePictureInfo(), {[&] { ++stopped; }, {}});
    // The stop hook runs even when there is nothing to print, and unlike the export no message is
    // shown.
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(answer.answered, 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ViewerPrint, ADamagedPictureIsRefusedBeforeThePrinterIsAskedFor) {
    openAndShowFirst(writeDamagedTrack());
    ASSERT_TRUE(player.request(PanelButton::StepForward));
    ASSERT_EQ(waitIdle().damage, PictureDamage::Rejected);
    DialogAnswer<QPrintDialog> answer([](QPrintDialog& dialog) { dialog.reject(); });
    printShownPicture(nullptr, player, samplePictureInfo());
    // The refusal comes before the dialog, so the user is not asked to choose a printer for
    // nothing.
    EXPECT_EQ(answer.answered, 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, lookupText("this"));
    EXPECT_EQ(messages.shown[0].text, lookupText("prn-damaged"));
}

TEST_F(ViewerPrint, DialogOffersNeitherPageRangeNorSelection) {
    openAndShowFirst(writeTrack(2));
    DialogAnswer<QPrintDialog> answer([](QPrintDialog& dialog) {
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        dialog.reject();
    });
    int stopped = 0;
    printShownPicture(nullptr, player, samplePictureInfo(), {[&] { ++stopped; }, {}});
    // Proves that the checks inside the answer ran, for without a dialog none of them would be
    // evaluated.
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
