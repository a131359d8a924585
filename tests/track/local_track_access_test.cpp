/*
 * Runs the track reader against files built on disk, from opening a track through reading and
 * filtering its pictures to the stepwise search by time. The fixture writes tracks into a
 * temporary folder, and the reader reports failures to a recorder that the tests inspect. Pictures
 * carry their slot number plus one, so the number read back from a position proves which slot it
 * was mapped to. Except where no track is wanted, a test opens a file first, because buffer sizes,
 * counts and positions come from the open track.
 */
#include "track/local_track_access.h"

#include "base/checksums.h"
#include "text/text.h"
#include "track_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using testkit::Bytes;
using testkit::TrackHeaderSpec;

// Records the failures the reader reports instead of showing them.
class RecordedFailures : public TrackReporter {
public:
    // Copies both views into strings, since the characters behind them need not outlive the call.
    // Equal indexes in the two lists belong to the same report.
    void showError(std::string_view caption, std::string_view text) override {
        captions.emplace_back(caption);
        texts.emplace_back(text);
    }
    std::vector<std::string> captions;
    std::vector<std::string> texts;
};

class TrackReader : public ::testing::Test {
protected:
    // Writes a track of N slots with JPEG pictures numbered by slot in the given slots.
    std::string writeTrack(const TrackHeaderSpec& spec, const std::vector<uint32_t>& slots,
                           const std::vector<uint8_t>& cameras = {}) {
        testkit::TrackBuilder track(spec);
        for (size_t i = 0; i < slots.size(); ++i) {
            const uint8_t camera = i < cameras.size() ? cameras[i] : 0;
            Bytes header = earlyPictureHeader(slots[i] + 1, static_cast<int>(i));
            // Written straight into the header so that a test can store values beyond the camera
            // numbers, such as 33. Slots without an entry in cameras get 0.
            header[48] = camera;
            track.setRecord(slots[i],
                            testkit::pictureRecord(header, smallJpeg(), track.slotSize()));
        }
        // The counter gives each track its own name, so a test can hold several tracks at once
        // without overwriting one.
        const std::string path = folder.file("track" + std::to_string(++tracks) + ".trk");
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
        return path;
    }

    // The picture number stored in the header read at a position.
    uint32_t numberAt(TrackPosition position) {
        // Needs an open track, whose record capacity sizes the buffer. The first 512 bytes of the
        // record are the picture header.
        std::vector<uint8_t> buffer(reader.recordCapacity());
        uint32_t crc = 0;
        EXPECT_TRUE(reader.readPicture(position, buffer.data(), &crc));
        PictureHeader header;
        EXPECT_EQ(header.parse(buffer.data(), 512), kHeaderOk);
        return header.pictureNumber;
    }

    TempFolder folder;
    // Declared before the reader, which is given its address: members are destroyed in reverse
    // order, so the recorder outlives the reader.
    RecordedFailures failures;
    CLocalTrackAccessOrlo reader{&failures};
    int tracks = 0;
};

TEST_F(TrackReader, WrappedRingMapsPositionsFromTheWriteIndex) {
    std::vector<uint32_t> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string path =
        writeTrack({.slotSizeKiB = 8, .slotCount = 10, .writeIndex = 5, .wrapped = true}, all);
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.pictureCount(), 10);
    // A wrapped ring starts with its oldest picture at the write index, so position p lies in slot
    // (5 + p) % 10.
    EXPECT_EQ(numberAt(0), 6u);  // slot 5
    EXPECT_EQ(numberAt(4), 10u); // slot 9
    EXPECT_EQ(numberAt(5), 1u);  // slot 0
    EXPECT_EQ(reader.currentPosition(), 0);
    EXPECT_EQ(reader.cameraMask(), 0x00FFFFFFu);
}

TEST_F(TrackReader, CameraFilterReadsByte48ModuloThirtyTwo) {
    const std::string path =
        writeTrack({.slotSizeKiB = 8, .slotCount = 3, .writeIndex = 3}, {0, 1, 2}, {33, 24, 1});
    ASSERT_TRUE(reader.open(path));
    // The default mask 0x00FFFFFF has bits 0 to 23 set, so camera byte 24 selects a bit that is
    // clear, while 33 % 32 selects bit 1.
    EXPECT_FALSE(reader.passesCameraFilter(1)); // 24 is outside the 24 cameras
    EXPECT_TRUE(reader.passesCameraFilter(0));
    reader.setCameraMask(0x2);
    EXPECT_TRUE(reader.passesCameraFilter(0)); // 33 tests bit 1
    // Write index 3 of 3 slots is taken as 2, so position 2 lies just past the two counted
    // pictures; its header is still read.
    EXPECT_TRUE(reader.passesCameraFilter(2));
    reader.setCameraMask(0x1);
    EXPECT_FALSE(reader.passesCameraFilter(0));
}

TEST_F(TrackReader, UnwrappedRingCountsTheWrittenSlots) {
    const std::string path =
        writeTrack({.slotSizeKiB = 8, .slotCount = 10, .writeIndex = 4}, {0, 1, 2, 3, 6});
    ASSERT_TRUE(reader.open(path));
    // The count follows from the write index alone; the picture in slot 6 does not add to it.
    EXPECT_EQ(reader.pictureCount(), 4);
    EXPECT_EQ(numberAt(6), 7u); // beyond the recording, an older picture is still readable
    std::vector<uint8_t> buffer(reader.recordCapacity());
    uint32_t crc = 0;
    EXPECT_FALSE(reader.readPicture(5, buffer.data(), &crc)); // empty slot: no data length
}

TEST_F(TrackReader, SinglePictureFileIsRearrangedIntoARecord) {
    Bytes data = smallJpeg();
    ASSERT_EQ(data[0], 0xFF);
    data.insert(data.begin(), {0xFF, 0xFF, 0xFF, 0xFF}); // the marker leads the data
    // The file holds the data first and the 512 header bytes after it, the reverse of a ring
    // record, so the reader has to swap the two.
    const Bytes file = testkit::singlePictureFile(data, earlyPictureHeader(3, 0));
    const std::string path = folder.file("single.jpg");
    ASSERT_TRUE(testkit::writeFile(path, file));
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.pictureCount(), 1);
    ASSERT_TRUE(reader.firstPictureTime() && reader.lastPictureTime());
    EXPECT_EQ(reader.firstPictureTime()->second, reader.lastPictureTime()->second);
    std::vector<uint8_t> record(reader.recordCapacity());
    uint32_t crc = 0;
    ASSERT_TRUE(reader.readPicture(0, record.data(), &crc));
    // The rebuilt record has the header at 0, the data length at 512 and the data from 516. The
    // length includes the four marker bytes.
    EXPECT_EQ(recordDataLength(record.data()), static_cast<int32_t>(data.size()));
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 516, record.begin() + 520),
              std::vector<uint8_t>(4, 0xFF));
    // The checksum covers the picture data alone, without the header and the length field.
    EXPECT_EQ(crc, crc32Bzip2(data.data(), data.size()));
    EXPECT_EQ(numberAt(0), 3u);
}

TEST_F(TrackReader, OpenFailuresShowTheirMessageAndLeaveNoTrackOpen) {
    const std::string valid =
        writeTrack({.slotSizeKiB = 8, .slotCount = 2, .writeIndex = 2}, {0, 1});
    const std::string shortFile = folder.file("short.trk");
    testkit::writeFile(shortFile, Bytes(50, 1));
    const std::string badHeader = folder.file("bad.trk");
    testkit::writeFile(badHeader, testkit::trackHeadV5({.breakCheck = true}));
    struct Case {
        std::string path;
        const char* key; // nullptr: no message box, the message text says why
    };
    // An empty name yields the path of the folder itself, which cannot be opened as a track. The
    // 50-byte file is shorter than the 100 bytes a track's head takes.
    for (const Case& c :
         {Case{folder.file("missing.trk"), "cantopentrack"}, Case{folder.file(""), "cantopentrack"},
          Case{shortFile, "invalidtrack"}, Case{badHeader, "invalidtrack"}}) {
        // Assigning keeps the object at its address, so the reader's pointer to it stays valid.
        failures = RecordedFailures{};
        // Opens a good track before each failure, so the checks below show that a failed open also
        // closes the track that was open before.
        ASSERT_TRUE(reader.open(valid));
        EXPECT_FALSE(reader.open(c.path)) << c.path;
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(reader.pictureCount(), 0);
        ASSERT_EQ(failures.texts.size(), 1u) << c.path;
        EXPECT_EQ(failures.texts[0], lookupText(c.key));
        EXPECT_EQ(failures.captions[0], "CD Video Player");
    }
    // A recognised track whose newest picture cannot be parsed, or that was cut short before
    // it, shows the read's reason, and the idle screen keeps it after later moves.
    const std::string emptySlots =
        writeTrack({.slotSizeKiB = 8, .slotCount = 4, .writeIndex = 3}, {0, 1});
    // Write index 4 of 4 is taken as 3, which makes position 2 the newest. Its slot starts at 100
    // + 2 * 8192 = 16484.
    const std::string cut = writeTrack({.slotSizeKiB = 8, .slotCount = 4, .writeIndex = 4}, {0, 3});
    struct stat whole {};
    ASSERT_EQ(::stat(cut.c_str(), &whole), 0);
    // The file has 100 + 4 * 8192 = 32868 bytes; half of that, 16434, ends before the newest slot
    // begins.
    ASSERT_EQ(::truncate(cut.c_str(), whole.st_size / 2), 0); // before the newest picture
    // In the first track the write index 3 makes slot 2 the newest, but only slots 0 and 1 were
    // written.
    for (const std::string& path : {emptySlots, cut}) {
        failures = RecordedFailures{};
        EXPECT_FALSE(reader.open(path));
        EXPECT_FALSE(reader.isOpen());
        ASSERT_EQ(failures.texts.size(), 1u) << path;
        EXPECT_EQ(failures.texts[0], lookupText("cantreadpic"));
        EXPECT_EQ(failures.captions[0], "CD Video Player");
        EXPECT_STREQ(reader.messageText(), lookupText("cantreadpic"));
        // Clearing the message text must not clear the reason kept for the idle screen, which
        // statusText still has to contain after the refused move.
        reader.clearMessageText();
        EXPECT_FALSE(reader.move(1, true));
        const char* status = reader.statusText();
        ASSERT_NE(status, nullptr);
        EXPECT_NE(std::string(status).find(lookupText("cantreadpic")), std::string::npos);
    }
    // A track that opens ends it.
    ASSERT_TRUE(reader.open(valid));
    EXPECT_EQ(reader.statusText(), nullptr);
}

TEST_F(TrackReader, ReadsBeyondFourGibibytes) {
    // 70000 slots of 64 KiB (4.3 GiB) in a sparse file; the newest picture lies past 4 GiB.
    const TrackHeaderSpec spec{.slotSizeKiB = 64, .slotCount = 70000, .writeIndex = 70000};
    const std::string path = folder.file("large.trk");
    const Bytes head = testkit::trackHeadV5(spec);
    // 64 bits wide so that the products below do not wrap: slot 69998 starts 69998 * 65536 =
    // 4587388928 bytes into the slot area, beyond 2^32.
    const uint64_t slotSize = 65536;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    // Write index 70000 equals the slot count and is taken as 69999, so the newest picture is in
    // slot 69998, not 69999.
    for (uint32_t slot : {0u, 69998u}) {
        const Bytes record =
            testkit::pictureRecord(earlyPictureHeader(slot + 1, 0), smallJpeg(), slotSize);
        ASSERT_EQ(::pwrite(fd, record.data(), record.size(),
                           static_cast<off_t>(head.size() + slot * slotSize)),
                  static_cast<ssize_t>(record.size()));
    }
    // Extends the file to its full length without writing the slots between, which read as zeros
    // and take up next to no disk space.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(head.size() + 70000 * slotSize)), 0);
    ::close(fd);
    ASSERT_TRUE(reader.open(path)); // reads the newest picture, at slot 69998
    EXPECT_EQ(reader.pictureCount(), 69999);
    EXPECT_EQ(numberAt(69998), 69999u);
}

TEST_F(TrackReader, RingWithoutARecordedPictureOpensEmpty) {
    const std::string path = writeTrack({.slotSizeKiB = 8, .slotCount = 4, .writeIndex = 0}, {});
    // With a count of 0 there is no newest picture to read, so opening succeeds, unlike a track
    // whose newest slot is counted but empty.
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.pictureCount(), 0);
    EXPECT_FALSE(reader.firstPictureTime());
    EXPECT_FALSE(reader.lastPictureTime());
    EXPECT_TRUE(failures.texts.empty());
    EXPECT_STREQ(reader.messageText(), "");
}

TEST_F(TrackReader, WithoutATrackEverySeekIsRefused) {
    TrackMessages messages(&failures);
    TrackFile file(messages);
    uint8_t buffer[kRecordDataOffset] = {};
    uint32_t crc = 0;
    for (TrackPosition p : {0, 5, -1}) {
        EXPECT_FALSE(file.seekPicture(p, true, 0));
        EXPECT_FALSE(reader.readPicture(p, buffer, &crc));
        // The checksum pointer may be null here; the read is refused just the same.
        EXPECT_FALSE(reader.readPicture(p, buffer, nullptr));
        EXPECT_TRUE(reader.passesCameraFilter(p)); // nothing to read: it passes
    }
    EXPECT_FALSE(reader.move(1, true));
    EXPECT_FALSE(reader.searchStep());
    EXPECT_FALSE(reader.hasPicture());
}

TEST_F(TrackReader, CameraFilterOfASinglePictureFileReadsHeaderByte48) {
    Bytes data = smallJpeg();
    data.insert(data.begin(), {0xFF, 0xFF, 0xFF, 0xFF});
    // Offset 48 of the file falls into the data, because the header only follows behind it.
    // Different values in the two places tell which one the filter reads.
    data[48] = 7; // the data's own byte 48 must not count
    Bytes header = earlyPictureHeader(1, 0);
    header[48] = 1;
    const std::string path = folder.file("camera.jpg");
    ASSERT_TRUE(testkit::writeFile(path, testkit::singlePictureFile(data, header)));
    ASSERT_TRUE(reader.open(path));
    reader.setCameraMask(1u << 1);
    EXPECT_TRUE(reader.passesCameraFilter(0));
    reader.setCameraMask(1u << 7);
    EXPECT_FALSE(reader.passesCameraFilter(0));
}

// A sparse track of 70000 slots, with pictures one second apart only where a search for a time
// before the first picture looks: at 0 and at 69999 / 2^k.
TEST_F(TrackReader, SearchReadsAtMostSixteenHeadersPerCall) {
    constexpr uint32_t kSlots = 70000;
    const TrackHeaderSpec spec{.slotSizeKiB = 1, .slotCount = kSlots, .writeIndex = kSlots};
    const std::string path = folder.file("sparse.trk");
    const Bytes head = testkit::trackHeadV5(spec);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    std::vector<uint32_t> written{0, kSlots - 2};
    // Halves 69998 down to 1: 34999, 17499, 8749 and so on, sixteen positions, which are the
    // midpoints the search will probe.
    for (uint32_t p = (kSlots - 2) / 2; p > 0; p /= 2) {
        written.push_back(p);
    }
    for (uint32_t p : written) {
        testkit::EarlyHeaderSpec picture;
        picture.pictureNumber = p + 1;
        picture.firstPictureNumber = 1;
        picture.lastPictureNumber = kSlots;
        // Spreads p seconds over the time of day; the largest, 69998, gives 19:26:38 and so stays
        // within one day.
        picture.hour = static_cast<int>(p / 3600);
        picture.minute = static_cast<int>(p / 60 % 60);
        picture.second = static_cast<int>(p % 60);
        const Bytes record =
            testkit::pictureRecord(testkit::earlyHeader(picture), Bytes(8, 1), 1024);
        ASSERT_EQ(::pwrite(fd, record.data(), record.size(),
                           static_cast<off_t>(head.size() + uint64_t{p} * 1024)),
                  static_cast<ssize_t>(record.size()));
    }
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(head.size() + uint64_t{kSlots} * 1024)), 0);
    ::close(fd);
    ASSERT_TRUE(reader.open(path));
    ASSERT_EQ(reader.pictureCount(), static_cast<int>(kSlots - 1));

    // The target 0 is earlier than any picture's time, so each probe moves the upper bound down to
    // the midpoint and the lower one stays at 0.
    reader.setSearch(0, 0, static_cast<TrackPosition>(kSlots - 2));
    // True means the search has not finished. The sixteen headers allowed per call are used up, so
    // settling between 0 and 1 takes the second call, which returns false.
    EXPECT_TRUE(reader.searchStep()); // sixteen halvings leave the bounds 0 and 1
    EXPECT_EQ(reader.currentPosition(), 1);
    EXPECT_FALSE(reader.searchStep());
    EXPECT_EQ(reader.currentPosition(), 0);
    EXPECT_STREQ(reader.messageText(), "");
}

} // namespace
