/*
 * Blends four corner colours over a caller's pixel block, keeping no state between calls.
 * fillGradient rejects geometry that does not fit the buffer, derives how the left and right edge
 * colours change per row, then crosses each row once per colour byte.
 */
#include "base/gradient.h"

#include <utility>

namespace {

int64_t channel(uint32_t colour, int k) {
    return static_cast<int64_t>((colour >> (8 * k)) & 0xFF) * 65536;
}

} // namespace

void fillGradient(uint8_t* buffer, size_t byteCount, int pixelsPerRow, int rows, int rowLength,
                  int alignment, uint32_t firstLeft, uint32_t firstRight, uint32_t lastLeft,
                  uint32_t lastRight, bool swap) {
    if (buffer == nullptr || pixelsPerRow <= 0 || rows <= 0 || rowLength < pixelsPerRow ||
        alignment < 0) {
        return;
    }
    int64_t stride = int64_t{3} * rowLength;
    if (alignment != 0) {
        stride = (stride + alignment - 1) / alignment * alignment;
    }
    // The last row needs its pixels but not its padding: 2 rows of 5 pixels aligned to 4 take 16 +
    // 15 = 31 bytes.
    if (stride * (rows - 1) + int64_t{3} * pixelsPerRow > static_cast<int64_t>(byteCount)) {
        return;
    }
    if (swap) {
        std::swap(firstLeft, lastLeft);
        std::swap(firstRight, lastRight);
    }
    int64_t leftStart[3];
    int64_t leftStep[3];
    int64_t rightStart[3];
    int64_t rightStep[3];
    for (int k = 0; k < 3; ++k) {
        leftStart[k] = channel(firstLeft, k);
        // Going from 0 to 255 in 4 rows gives a step of 63.75, so the rows start at 0, 63, 127 and
        // 191.
        leftStep[k] = (channel(lastLeft, k) - leftStart[k] + rows / 2) / rows;
        rightStart[k] = channel(firstRight, k);
        rightStep[k] = (channel(lastRight, k) - rightStart[k] + rows / 2) / rows;
    }
    uint8_t* row = buffer;
    for (int r = 0; r < rows; ++r, row += stride) {
        for (int k = 0; k < 3; ++k) {
            const int64_t left = leftStart[k] + r * leftStep[k];
            const int64_t right = rightStart[k] + r * rightStep[k];
            const int64_t step = (right - left + pixelsPerRow / 2) / pixelsPerRow;
            int64_t value = left;
            uint8_t* byte = row + k;
            for (int n = 0; n < pixelsPerRow; ++n, byte += 3, value += step) {
                *byte = static_cast<uint8_t>(value >> 16);
            }
        }
    }
}
