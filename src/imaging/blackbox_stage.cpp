/*
 * Keeps a rectangle with inclusive edges and zeroes its pixels, three bytes each. apply clips a
 * copy, so the stored rectangle stays whole for pictures of other sizes.
 */
#include "imaging/blackbox_stage.h"

#include <algorithm>
#include <cstring>
#include <utility>

void BlackboxStage::setRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    set_ = true;
}

void BlackboxStage::clipTo(int32_t width, int32_t height) {
    left_ = std::max(left_, 0);
    top_ = std::max(top_, 0);
    // Columns 700 to 800 in a picture 640 wide become 700 to 639, which isEmpty reports.
    right_ = std::min(right_, width - 1);
    bottom_ = std::min(bottom_, height - 1);
}

void BlackboxStage::apply(const uint8_t* source, uint8_t* destination,
                          const PixelLayout& layout) const {
    if (source == nullptr || destination == nullptr || !layout.isUsable()) {
        return;
    }
    // memcpy must not be given overlapping buffers, so work in place skips the copy.
    if (source != destination) {
        std::memcpy(destination, source, layout.bufferBytes());
    }
    BlackboxStage clipped = *this;
    clipped.clipTo(layout.width, layout.height);
    // Must come before the column count, which could turn negative and become a huge size_t.
    if (clipped.isEmpty()) {
        return;
    }
    const size_t columns = static_cast<size_t>(clipped.right_ - clipped.left_ + 1);
    for (int32_t y = clipped.top_; y <= clipped.bottom_; ++y) {
        uint8_t* row = destination + static_cast<ptrdiff_t>(y) * layout.bytesPerRow;
        std::memset(row + static_cast<ptrdiff_t>(clipped.left_) * 3, 0, columns * 3);
    }
}
