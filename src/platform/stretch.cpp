#include "platform/stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int32_t kMaxBitmapSide = 1 << 16;

// The steps k of an axis drawn from origin in direction sign (+1 or -1) over length steps
// whose positions origin + k * sign lie inside 0 .. limit - 1, as [first, end).
struct Span {
    int64_t first = 0;
    int64_t end = 0;
};

Span visibleSteps(int32_t origin, int64_t length, int sign, int32_t limit) {
    Span span;
    if (sign > 0) {
        span.first = std::max<int64_t>(0, -static_cast<int64_t>(origin));
        span.end = std::min<int64_t>(length, static_cast<int64_t>(limit) - origin);
    } else {
        span.first = std::max<int64_t>(0, static_cast<int64_t>(origin) - limit + 1);
        span.end = std::min<int64_t>(length, static_cast<int64_t>(origin) + 1);
    }
    if (span.end < span.first) {
        span.end = span.first;
    }
    return span;
}

} // namespace

int64_t dibStride(int32_t width, int bitCount) {
    return (static_cast<int64_t>(width) * bitCount + 31) / 32 * 4;
}

bool stretchDib(const PixelTarget& target, const StretchArea& destination,
                const StretchArea& source, const BitmapInfoHeader& header, const uint8_t* bits,
                size_t byteCount) {
    const int64_t rows = header.height < 0 ? -static_cast<int64_t>(header.height) : header.height;
    if (bits == nullptr || target.pixels == nullptr || header.size < 40 || header.planes != 1 ||
        header.bitCount != 24 || header.compression != 0 || header.width <= 0 ||
        header.width > kMaxBitmapSide || rows == 0 || rows > kMaxBitmapSide || source.width <= 0 ||
        source.height <= 0 || destination.width == 0 || destination.height == 0) {
        return false;
    }
    const bool bottomUp = header.height > 0;
    const int64_t stride = dibStride(header.width, 24);
    const int signX = destination.width > 0 ? 1 : -1;
    const int signY = destination.height > 0 ? 1 : -1;
    const int64_t lengthX = static_cast<int64_t>(destination.width) * signX;
    const int64_t lengthY = static_cast<int64_t>(destination.height) * signY;
    const Span spanX = visibleSteps(destination.x, lengthX, signX, target.width);
    const Span spanY = visibleSteps(destination.y, lengthY, signY, target.height);

    // The source column of every visible destination column, or -1 outside the bitmap.
    std::vector<int64_t> columns(static_cast<size_t>(spanX.end - spanX.first));
    for (int64_t k = spanX.first; k < spanX.end; ++k) {
        const int64_t column = source.x + k * source.width / lengthX;
        columns[static_cast<size_t>(k - spanX.first)] =
            column >= 0 && column < header.width ? column * 3 : -1;
    }
    // Every visible column inside the bitmap lets a repeated row be copied whole; a straight
    // copy serves when each column also takes the next source column in order.
    bool allInside = true;
    bool contiguous = signX > 0;
    for (size_t j = 0; j < columns.size(); ++j) {
        allInside = allInside && columns[j] >= 0;
        contiguous = contiguous && (j == 0 || columns[j] == columns[j - 1] + 3);
    }
    contiguous = contiguous && allInside;
    const size_t rowBytes = columns.size() * 3;
    const int64_t firstX = destination.x + spanX.first * signX;
    const int64_t leftmostX =
        signX > 0 ? firstX : firstX - static_cast<int64_t>(columns.size()) + 1;
    const uint8_t* previousDrawn = nullptr; // the last destination row drawn, and its source
    int64_t previousRow = -1;
    for (int64_t k = spanY.first; k < spanY.end; ++k) {
        // Rows of the source area counted from its top, as it is seen upright.
        const int64_t fromTop = k * source.height / lengthY;
        const int64_t row = bottomUp ? source.y + source.height - 1 - fromTop : source.y + fromTop;
        if (row < 0 || row >= rows || (row + 1) * stride > static_cast<int64_t>(byteCount)) {
            continue;
        }
        const int64_t y = destination.y + k * signY;
        uint8_t* to = target.pixels + static_cast<size_t>(y) * target.stride;
        if (row == previousRow && allInside) {
            // An enlarged row: the same pixels as the row drawn before.
            std::memcpy(to + leftmostX * 3, previousDrawn + leftmostX * 3, rowBytes);
            continue;
        }
        const uint8_t* from = bits + row * stride;
        if (contiguous) {
            std::memcpy(to + firstX * 3, from + columns.front(), rowBytes);
        } else {
            for (int64_t j = spanX.first; j < spanX.end; ++j) {
                const int64_t offset = columns[static_cast<size_t>(j - spanX.first)];
                if (offset >= 0) {
                    std::memcpy(to + (destination.x + j * signX) * 3, from + offset, 3);
                }
            }
        }
        previousDrawn = to;
        previousRow = row;
    }
    return true;
}

} // namespace platform
