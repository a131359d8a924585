// The times of one track's pictures, sorted once so that "which picture is shown at time t"
// and "the next or previous picture time" are binary searches, also on tracks of millions of
// pictures.
//
// A recorder's clock can be set back during a recording, so a ring's times need not grow with
// the position. The index sorts by time, and pictures of the same time by position: the
// picture shown at t is the one whose own time lies closest at or before t, and among pictures
// of equal time the one recorded last. A picture stamped after a clock-back jump is thus shown
// where its time belongs, not where it lies in the ring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tracksync {

// Whether a picture is a whole frame or one field of a frame, as its header says.
enum class PictureField : uint8_t {
    Frame,
    First,  // a frame's first field; its second field, if any, is the next position
    Second, // a frame's second field; its first field, if any, is the position before
};

struct PictureTime {
    int64_t timeMs = 0;   // milliseconds since 1601-01-01 UTC, as the picture header gives it
    int32_t position = 0; // the picture's position in its track
    uint8_t camera = 0;   // the camera byte the camera filter reads (0-based)
    PictureField field = PictureField::Frame;
};

inline constexpr uint32_t kEveryCamera = 0xFFFFFFFFu;

// Whether a camera mask admits a camera byte: bit (camera mod 32), as the track reader's filter.
inline bool admits(uint32_t cameraMask, uint8_t camera) {
    return ((cameraMask >> (camera % 32)) & 1u) != 0;
}

class PictureTimes {
public:
    PictureTimes() = default;
    // Sorts the pictures by time, equal times by position.
    explicit PictureTimes(std::vector<PictureTime> pictures);

    size_t size() const { return sorted_.size(); }
    bool empty() const { return sorted_.empty(); }
    // In time order.
    const PictureTime& operator[](size_t index) const { return sorted_[index]; }

    // The last picture, in time order, at or before t whose camera the mask admits; none before
    // the first such picture.
    std::optional<PictureTime> shownAt(int64_t t, uint32_t cameraMask) const;
    // The earliest time after t, and the latest time before t, of an admitted picture.
    std::optional<int64_t> nextTime(int64_t t, uint32_t cameraMask) const;
    std::optional<int64_t> previousTime(int64_t t, uint32_t cameraMask) const;
    // The times of the first and the last admitted picture.
    std::optional<int64_t> firstTime(uint32_t cameraMask) const;
    std::optional<int64_t> lastTime(uint32_t cameraMask) const;

private:
    // The index into sorted_ of the last admitted picture at or before t (or, with before, of
    // the last one before t); none when there is none.
    std::optional<size_t> lastAdmitted(int64_t t, bool before, uint32_t cameraMask) const;
    std::optional<size_t> firstAdmittedAfter(int64_t t, uint32_t cameraMask) const;

    std::vector<PictureTime> sorted_;
    // For each value of the camera byte modulo 32, the indices into sorted_ of its pictures,
    // ascending: a filtered question costs at most 32 binary searches, never a scan.
    std::array<std::vector<uint32_t>, 32> byCamera_;
};

} // namespace tracksync
