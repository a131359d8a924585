/*
 * Exports the shown picture through the save dialog or straight to a path, then reads the files
 * back and compares their pixels, sizes and signatures. The tests share the fixture's player, its
 * temporary folder and its recorded message boxes, so a refused export is checked by its return
 * value, by its message and by what is left on disk. A picture has to be opened and shown before
 * an export, except where its absence is the case under test. The bitmap serves as the exact
 * reference, against which the JPEG is compared with a tolerance.
 */
#include "app/picture_export.h"
#include "base/bytes.h"
#include "decode/jpeg_memory.h"
#include "qt_test_support.h"
#include "text/text.h"

#include <QFileDialog>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace {

// A missing file gives an empty string, so the size and signature checks fail instead of the read.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bitmap file as export writes it: bottom-up blue-green-red rows padded to 4 bytes.
struct BitmapFile {
    // Width and height stand at offsets 18 and 22 of the header. A file shorter than the 54 header
    // bytes keeps all sizes at 0, which the callers' width checks catch. Rows are rounded up to 4
    // bytes: 21 pixels take 63 bytes and are stored in 64.
    explicit BitmapFile(const std::string& path) : bytes(readFile(path)) {
        if (bytes.size() >= 54) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
            width = static_cast<int>(readLe32(p + 18));
            height = static_cast<int>(readLe32(p + 22));
            rowBytes = (width * 3 + 3) / 4 * 4;
        }
    }
    // Blue, green, red of pixel (x, row), rows counted from the bottom.
    const uint8_t* pixel(int x, int row) const {
        // The pixels follow 14 bytes of file header and 40 bytes of info header. Both x and row
        // must lie inside the picture.
        return reinterpret_cast<const uint8_t*>(bytes.data()) + 54 + row * rowBytes + x * 3;
    }
    std::string bytes;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
};

// Lowers the process's file size limit, so that writing a file fails part-way.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process, so it is ignored before the limit drops, and a write
    // past the limit then fails with an error instead. Only the soft limit is lowered, because an
    // ordinary process may raise that one again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in reverse order: the limit rises before the old handler returns, so the signal
    // cannot strike in between.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

using ViewerExport = ViewerTest;

TEST_F(ViewerExport, DialogProposesBitmapFirstThenTheRememberedJpegExtension) {
    openAndShowFirst(writeTrack(2));
    ExportState state;
    int stopped = 0;
    std::vector<bool> buttonPressed;
    const PanelHooks hooks{[&] { ++stopped; }, [&](bool open) { buttonPressed.push_back(open); }};
    const std::string jpegPath = folder.file("x.JPG");
    {
        // The answer has to be set up before the export starts, because the dialog runs its own
        // event loop inside exportShownPicture and the timer fires there.
        DialogAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
            // The button is already reported as pressed while the dialog is open. The matching
            // false comes before exportShownPicture returns, after a cancel as well.
            EXPECT_EQ(buttonPressed, std::vector<bool>{true});
            EXPECT_EQ(dialog.nameFilters(),
                      (QStringList{"Bitmap (*.bmp)", "JPEG (*.jpg)", "*.* (*)"}));
            EXPECT_EQ(dialog.defaultSuffix(), "bmp");
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
            dialog.selectFile(QString::fromStdString(jpegPath));
            static_cast<QDialog&>(dialog).accept(); // protected in QFileDialog
        });
        exportShownPicture(nullptr, player, state, hooks);
        EXPECT_EQ(answer.answered, 1);
    }
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(buttonPressed, (std::vector<bool>{true, false}));
    EXPECT_EQ(state.path, jpegPath);
    // These three bytes open a JPEG file. The chosen name decides the format, in capitals too,
    // although the bitmap filter was listed first.
    EXPECT_EQ(readFile(jpegPath).substr(0, 3), "\xFF\xD8\xFF");

    {
        // The second run gets the same state, so the remembered path puts the JPEG filter first
        // and passes on its extension as it was typed.
        DialogAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.nameFilters(),
                      (QStringList{"JPEG (*.jpg)", "Bitmap (*.bmp)", "*.* (*)"}));
            EXPECT_EQ(dialog.defaultSuffix(), "JPG");
            EXPECT_EQ(dialog.selectedFiles(), QStringList{QString::fromStdString(jpegPath)});
            dialog.reject();
        });
        exportShownPicture(nullptr, player, state, hooks);
        EXPECT_EQ(answer.answered, 1);
    }
    EXPECT_EQ(state.path, jpegPath); // a cancel keeps the remembered path
    EXPECT_EQ(buttonPressed, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ViewerExport, ZoomedPictureExportsTheVisibleRegionAtItsOwnResolution) {
    openAndShowFirst(writeTrack(2));
    // Written before zooming, as the reference that the region is compared with.
    ASSERT_TRUE(exportPictureTo(player, folder.file("whole.bmp")));
    ASSERT_TRUE(player.setProcessing(true));
    ASSERT_TRUE(player.zoomAt(true, 100, 20));
    EXPECT_EQ(waitIdle().zoomLevel, 1);
    platform::Rect region;
    ASSERT_TRUE(player.exportSource([&](const ExportPicture& p) { region = p.source; }));
    ASSERT_LT(region.width(), 64);
    ASSERT_NE(region.width() * 3 % 4, 0); // so bitmap rows need padding
    ASSERT_TRUE(exportPictureTo(player, folder.file("zoom.bmp")));
    ASSERT_TRUE(exportPictureTo(player, folder.file("zoom.jpeg")));
    EXPECT_TRUE(messages.shown.empty());

    const BitmapFile whole(folder.file("whole.bmp"));
    const BitmapFile zoom(folder.file("zoom.bmp"));
    ASSERT_EQ(whole.width, 64);
    ASSERT_EQ(zoom.width, region.width()) << region.left << ", " << region.top;
    ASSERT_EQ(zoom.height, region.height());
    ASSERT_EQ(zoom.bytes.size(), 54u + static_cast<size_t>(zoom.rowBytes * zoom.height));
    for (int row = 0; row < zoom.height; ++row) {
        for (int x = 0; x < zoom.width; ++x) {
            const uint8_t* a = zoom.pixel(x, row);
            // Both files are read from the bottom row up, and region.top counts from the bottom as
            // well: row 0 of the zoomed file is row region.top of the whole one.
            const uint8_t* b = whole.pixel(region.left + x, region.top + row);
            ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << ", " << row;
        }
        for (int pad = zoom.width * 3; pad < zoom.rowBytes; ++pad) {
            EXPECT_EQ(zoom.pixel(0, row)[pad], 0);
        }
    }

    // The name says JPEG, so the file is one; its rows carry no padding, or they would shear.
    const std::string jpeg = readFile(folder.file("zoom.jpeg"));
    // The decoder reports its own row length in pixels, which may exceed the width, so the buffer
    // leaves room for longer rows.
    std::vector<uint8_t> rgb(static_cast<size_t>(zoom.rowBytes + 12) * zoom.height * 3);
    JpegDecodeResult decoded;
    ASSERT_TRUE(decodeJpegFromMemory(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(),
                                     rgb.data(), rgb.size(), decoded));
    ASSERT_EQ(decoded.width, zoom.width);
    ASSERT_EQ(decoded.height, zoom.height);
    int compared = 0;
    // The margin of 2 keeps the 5 x 5 neighbourhood checked below inside the picture.
    for (int y = 2; y < zoom.height - 2; ++y) {
        for (int x = 2; x < zoom.width - 2; ++x) {
            // The decoded JPEG starts with the top row and the bitmap with the bottom one: at a
            // height of 20, y = 2 is bitmap row 17.
            const int row = zoom.height - 1 - y;
            bool flat = true; // away from the colour edges, where JPEG blurs
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    flat = flat && std::equal(zoom.pixel(x, row), zoom.pixel(x, row) + 3,
                                              zoom.pixel(x + dx, row + dy));
                }
            }
            if (!flat) {
                continue;
            }
            const uint8_t* got = &rgb[static_cast<size_t>(y * decoded.rowLength + x) * 3];
            const uint8_t* want = zoom.pixel(x, row);
            for (int c = 0; c < 3; ++c) {
                // The bitmap holds blue, green, red and the decoder gives red, green, blue, so c =
                // 0 is compared with want[2]. The tolerance allows for JPEG's losses.
                EXPECT_NEAR(got[c], want[2 - c], 24) << x << ", " << y;
            }
            ++compared;
        }
    }
    // Guards against a pass without evidence: if nearly every pixel were skipped as not flat, the
    // loop would have compared almost nothing.
    EXPECT_GT(compared, zoom.width * zoom.height / 5);
}

TEST_F(ViewerExport, FailedWriteKeepsTheExistingFileAndSaysSo) {
    openAndShowFirst(writeTrack(2));
    for (const char* name : {"keep.bmp", "keep.jpg"}) {
        const std::string path = folder.file(name);
        // The temporary stream closes at the end of the statement, so the old content is on disk
        // before the limit applies.
        std::ofstream(path) << "old";
        {
            // At 16 bytes a bitmap fails inside its 54-byte header already.
            const FileSizeLimit limit(16);
            EXPECT_FALSE(exportPictureTo(player, path)) << name;
        }
        EXPECT_EQ(readFile(path), "old") << name;
    }
    ASSERT_EQ(messages.shown.size(), 2u);
    for (const ShownMessage& shown : messages.shown) {
        EXPECT_EQ(shown.caption, lookupText("this"));
        EXPECT_EQ(shown.text, lookupText("exp-error"));
    }
    const std::filesystem::directory_iterator entries{std::filesystem::path(folder.file(""))};
    EXPECT_EQ(std::distance(begin(entries), end(entries)),
              3); // the track and the two old files, no temporary file
}

TEST_F(ViewerExport, WithoutAPictureNothingIsWritten) {
    const std::string path = folder.file("none.bmp");
    EXPECT_FALSE(exportPictureTo(player, path));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, lookupText("this"));
    EXPECT_EQ(messages.shown[0].text, lookupText("exp-nopic"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ViewerExport, ADamagedPictureIsRefusedInSoManyWords) {
    openAndShowFirst(writeDamagedTrack());
    ASSERT_TRUE(player.request(PanelButton::StepForward));
    // Makes sure that the step has reached the damaged picture. Otherwise the refusal below would
    // prove nothing.
    ASSERT_EQ(waitIdle().damage, PictureDamage::Rejected);
    const std::string path = folder.file("damaged.bmp");
    EXPECT_FALSE(exportPictureTo(player, path));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, lookupText("this"));
    EXPECT_EQ(messages.shown[0].text, lookupText("exp-damaged"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
