/*
 * Exercises the way from a bottom-up blue-green-red picture to a finished file on disk: cropping,
 * bitmap and JPEG encoding, and replacing the target. The fixture gives its tests a directory of
 * their own; they export a small picture into it, read the result back, and count directory
 * entries to find leftovers. The later tests cover what surrounds a write: failures, permissions,
 * links, a FIFO and a signal. They rely on POSIX calls such as fork, mkfifo and chmod.
 */
#include "export/export_choice.h"
#include "export/export_files.h"
#include "export/region_export.h"

#include "base/bytes.h"
#include "decode/jpeg_memory.h"
#include "platform/replacing_file.h"
#include "testkit/file_size_limit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, so a missing export shows up as a wrong size
// in the caller.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bottom-up picture of 5 x 3 pixels, rows padded to 16 bytes; pixel (x, y) holds x, y, 7.
std::vector<uint8_t> smallPicture() {
    // Five pixels take 15 bytes, padded to 16. The fill 0xEE stays in the padding byte, so an
    // exporter that copied source padding would be noticed where the tests expect zero.
    std::vector<uint8_t> pixels(16 * 3, 0xEE);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = &pixels[static_cast<size_t>(y * 16 + x * 3)];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 7;
        }
    }
    return pixels;
}

class ExportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory, which matters because the tests count its entries.
        dir_ = std::filesystem::temp_directory_path() /
               ("vidoria_export_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Exports the small picture as a bitmap; the reason of a failure goes to reason_.
    bool exportTo(const std::filesystem::path& path) {
        const std::vector<uint8_t> pixels = smallPicture();
        // Cleared first so that a reason left by an earlier failure cannot satisfy a later check.
        reason_.clear();
        return exportPicture(path.string(), PictureFormat::Bitmap, pixels.data(), 5, 3,
                             {0, 0, 5, 3}, &reason_);
    }
    // Counts direct children of any kind, so a leftover temporary file raises the number.
    size_t entries() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                 std::filesystem::directory_iterator()));
    }

    std::filesystem::path dir_;
    std::string reason_;
};

TEST(CropRegion, CopiesRowsWithTheRequestedAlignment) {
    const std::vector<uint8_t> pixels = smallPicture();
    ByteBuffer out;
    // The region is x 1, y 1, width 3, height 2. Its rows are cut from the middle of the source
    // rows, so byte 9 would be 4, from pixel (4, 1), if 12 bytes were simply copied instead of 9
    // plus zero padding.
    ASSERT_TRUE(cropRegion(pixels.data(), 5, 3, {1, 1, 3, 2}, 4, out));
    ASSERT_EQ(out.length(), 24u); // 9 bytes per row padded to 12
    EXPECT_EQ(out.data()[0], 1);  // pixel (1, 1)
    EXPECT_EQ(out.data()[1], 1);
    EXPECT_EQ(out.data()[9], 0);  // padding is zero
    EXPECT_EQ(out.data()[12], 1); // pixel (1, 2)
    EXPECT_EQ(out.data()[13], 2);
    // Alignment 0 means no padding: 2 rows of 9 bytes. Reusing the buffer also shows that its
    // length shrinks from 24 to 18.
    ASSERT_TRUE(cropRegion(pixels.data(), 5, 3, {1, 1, 3, 2}, 0, out));
    EXPECT_EQ(out.length(), 18u);
    // Regions that stick out are refused, not trimmed: 3 + 3 exceeds the width 5, and below 2 + 2
    // exceeds the height 3.
    EXPECT_FALSE(cropRegion(pixels.data(), 5, 3, {3, 0, 3, 1}, 4, out));
    EXPECT_FALSE(cropRegion(pixels.data(), 5, 3, {0, 2, 1, 2}, 4, out));
}

TEST_F(ExportFiles, BitmapHeaderAndPaddedRows) {
    const std::vector<uint8_t> pixels = smallPicture();
    const auto path = dir_ / "x.png"; // only .jpg and .jpeg mean JPEG
    ASSERT_TRUE(exportPicture(path, exportFormatForPath(path), pixels.data(), 5, 3, {0, 0, 5, 3}));
    const std::vector<uint8_t> file = readFile(path);
    // 54 bytes of headers (14 + 40) come before 3 rows of 16 bytes, which also gives the stored
    // file size of 102 and the pixel offset of 54.
    ASSERT_EQ(file.size(), 54u + 48u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(readLe32(&file[2]), 102u);
    EXPECT_EQ(readLe32(&file[10]), 54u);
    EXPECT_EQ(readLe32(&file[14]), 40u);
    EXPECT_EQ(readLe32(&file[18]), 5u);
    EXPECT_EQ(readLe32(&file[22]), 3u);
    EXPECT_EQ(readLe16(&file[28]), 24u);
    EXPECT_EQ(readLe32(&file[34]), 48u);
    EXPECT_EQ(file[54 + 15], 0); // padding byte
    // Second byte of the second stored row, which holds y = 1: the bitmap keeps the bottom-up row
    // order of the source.
    EXPECT_EQ(file[54 + 16 + 1], 1);
}

TEST_F(ExportFiles, JpegIsTopDownRgb) {
    // Bottom-up blue-green-red: the bottom half blue, the top half red.
    const int width = 16;
    const int height = 16;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Stored rows 0 to 7 are the bottom half and get byte 0, blue; rows 8 to 15 get byte
            // 2, red.
            pixels[static_cast<size_t>((y * width + x) * 3 + (y < height / 2 ? 0 : 2))] = 255;
        }
    }
    const auto path = dir_ / "x.JPG";
    ASSERT_TRUE(exportPicture(path, exportFormatForPath(path), pixels.data(), width, height,
                              {0, 0, width, height}));
    const std::vector<uint8_t> file = readFile(path);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    JpegDecodeResult result;
    ASSERT_TRUE(decodeJpegFromMemory(file.data(), file.size(), rgb.data(), rgb.size(), result));
    EXPECT_EQ(result.width, width);
    // JPEG is lossy, so the colours are compared with wide margins instead of exact values.
    EXPECT_GT(rgb[0], 200);              // top row is red
    EXPECT_GT(rgb[rgb.size() - 1], 200); // bottom row is blue
    EXPECT_LT(rgb[rgb.size() - 3], 60);
}

TEST_F(ExportFiles, FailedExportKeepsTheExistingFile) {
    const auto path = dir_ / "keep.bmp";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the export starts.
    std::ofstream(path) << "old";
    const std::vector<uint8_t> pixels = smallPicture();
    for (const PictureFormat format : {PictureFormat::Bitmap, PictureFormat::Jpeg}) {
        // The file is opened and written part-way: the write fails at 16 bytes.
        const testkit::FileSizeLimit limit(16);
        EXPECT_FALSE(exportPicture(path, format, pixels.data(), 5, 3, {0, 0, 5, 3}));
    }
    // The old bytes survive because a target is not touched until its replacement is complete.
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(exportPicture((dir_ / "missing" / "x.bmp").string(), PictureFormat::Bitmap,
                               pixels.data(), 5, 3, {0, 0, 5, 3}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1); // no temporary file left behind
}

TEST_F(ExportFiles, ReplacedFileKeepsItsPermissions) {
    const auto path = dir_ / "kept.bmp";
    std::ofstream(path) << "old";
    // chmod ignores the umask, so the starting mode is exactly 0640 and the later comparison does
    // not depend on the environment.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(exportTo(path));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(path).size(), 54u + 48u);
}

TEST_F(ExportFiles, SymbolicLinksAreFollowed) {
    std::filesystem::create_directories(dir_ / "real");
    std::ofstream(dir_ / "real" / "target.bmp") << "old";
    // A relative link target is resolved from the directory of the link, here dir_, not from the
    // working directory of the test.
    std::filesystem::create_symlink("real/target.bmp", dir_ / "link.bmp");
    // The target does not exist yet; exporting through this link has to create real/new.bmp.
    std::filesystem::create_symlink("real/new.bmp", dir_ / "dangling.bmp");
    ASSERT_TRUE(exportTo(dir_ / "link.bmp"));
    ASSERT_TRUE(exportTo(dir_ / "dangling.bmp"));
    for (const char* name : {"target.bmp", "new.bmp"}) {
        EXPECT_EQ(readFile(dir_ / "real" / name).size(), 54u + 48u) << name;
    }
    // Renaming a finished file onto the link's own path would have turned the link into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.bmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "dangling.bmp"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "real"),
                            std::filesystem::directory_iterator()),
              2); // no temporary file left beside the targets

    // A link to itself never resolves; the export has to give up and report the system's error
    // text.
    std::filesystem::create_symlink("loop.bmp", dir_ / "loop.bmp");
    EXPECT_FALSE(exportTo(dir_ / "loop.bmp"));
    EXPECT_EQ(reason_, "Too many levels of symbolic links");
}

TEST_F(ExportFiles, FifoIsNeitherReplacedNorWaitedFor) {
    const auto fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Nobody has the FIFO open for reading, so a plain blocking open for writing would hang the
    // test here.
    EXPECT_FALSE(exportTo(fifo));
    EXPECT_EQ(reason_, "no process reads the FIFO");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(entries(), 1u);

    EXPECT_FALSE(exportTo(dir_ / "missing" / "x.bmp"));
    EXPECT_EQ(reason_, "No such file or directory");
}

TEST_F(ExportFiles, SignalRemovesTheTemporaryFile) {
    // The signal must end a process, so a child takes it and the test runner lives on.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::removeTemporaryFilesOnSignal();
        platform::ReplacingFile file;
        std::FILE* stream = file.open((dir_ / "interrupted.bmp").string());
        // The flush pushes the bytes out of the stdio buffer, so a partly written file exists when
        // the signal arrives. Exit status 3 tells a failed preparation from status 4, a signal
        // that did not kill. Both use _exit, which skips the exit handlers inherited from the test
        // runner.
        if (stream == nullptr || std::fputs("partial", stream) < 0 || std::fflush(stream) != 0) {
            ::_exit(3);
        }
        std::raise(SIGTERM);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child has to die from SIGTERM itself, so the clean-up must let the signal take effect
    // instead of exiting normally.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // No destructor ran in the killed child, so the removal must have come from the signal
    // handling; interrupted.bmp was not created either.
    EXPECT_EQ(entries(), 0u);
}

} // namespace
