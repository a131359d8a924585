#include "track/picture_handoff.h"

#include "track_files.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Allocators under sanitizers do not return null when the address space runs out.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
constexpr bool kLimitsAddressSpace = false;
#else
constexpr bool kLimitsAddressSpace = true;
#endif
#else
constexpr bool kLimitsAddressSpace = true;
#endif

// The process's address space in bytes, from /proc.
size_t addressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    std::string key;
    size_t kib = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kib;
            break;
        }
    }
    return kib * 1024;
}

// Lets the address space grow by at most `room` bytes while it lives.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(size_t room) {
        ::getrlimit(RLIMIT_AS, &old_);
        rlimit limited = old_;
        limited.rlim_cur = std::min<rlim_t>(addressSpaceInUse() + room, old_.rlim_max);
        ::setrlimit(RLIMIT_AS, &limited);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &old_); }

private:
    rlimit old_{};
};

// Without memory for the copy of a picture nothing is shown: not the picture before, and not
// what image processing still holds of it when a processing command renders again.
TEST(PictureHandoff, APictureWithoutRoomForItsCopyLeavesNothingShown) {
    if (!kLimitsAddressSpace) {
        GTEST_SKIP() << "the sanitizer's allocator does not fail softly";
    }
    PictureHandoff handoff;
    ASSERT_TRUE(handoff.initialize());
    const testkit::Bytes record =
        testkit::pictureRecord(earlyPictureHeader(1, 0), smallJpeg(), 8192);
    PictureRecord first;
    PictureRecord second;
    first.bytes = std::make_unique<uint8_t[]>(record.size());
    std::copy(record.begin(), record.end(), first.bytes.get());
    first.usedLength = static_cast<uint32_t>(smallJpeg().size());
    ASSERT_TRUE(handoff.decode(first, second, false, 0));
    ASSERT_NE(handoff.shown().pixels, nullptr);
    ASSERT_TRUE(handoff.startProcessing());

    // A length no allocation within the limit can hold: the copy fails before a byte is read.
    first.usedLength = 0xF0000000u;
    {
        const AddressSpaceLimit limit(size_t{256} << 20);
        ASSERT_TRUE(handoff.decode(first, second, false, 0));
    }
    EXPECT_EQ(handoff.shown().pixels, nullptr);
    handoff.showProcessed();
    EXPECT_EQ(handoff.shown().pixels, nullptr);
}

} // namespace
