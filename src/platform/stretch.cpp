#include "platform/stretch.h"

#include "platform/stretch_kernels.h"

#include <algorithm>
#include <cstring>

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

// floor(k * sourceLength / length) for k = first, first + 1, ...: the sample of each step of
// a nearest-sample stretch, without a division per step.
class SampleSteps {
public:
    SampleSteps(int64_t first, int64_t sourceLength, int64_t length)
        : length_(length), whole_(sourceLength / length), part_(sourceLength % length),
          value_(first * sourceLength / length), rest_(first * sourceLength % length) {}

    int64_t value() const { return value_; }
    void advance() {
        value_ += whole_;
        rest_ += part_;
        if (rest_ >= length_) {
            rest_ -= length_;
            ++value_;
        }
    }

private:
    int64_t length_;
    int64_t whole_;
    int64_t part_;
    int64_t value_;
    int64_t rest_;
};

// What the source columns of a stretch depend on.
struct ColumnKey {
    int32_t sourceX;
    int32_t sourceWidth;
    int32_t destinationX;
    int32_t destinationWidth;
    int32_t targetWidth;
    int32_t bitmapWidth;
    bool wide;
    const StretchKernels* kernels;
    bool operator==(const ColumnKey&) const = default;
};

struct ColumnCache {
    ColumnKey key{};
    StretchColumns columns;
    bool filled = false;
};

// The byte offset of the source pixel of every visible destination column, left to right, and
// whether each takes the next source column (one to one: a straight copy for a 24-bit target,
// one fixed shuffle for a 32-bit one).
void fillColumns(StretchColumns& columns, const Span& spanX, const StretchArea& source,
                 int64_t lengthX, int signX) {
    columns.offsets.resize(static_cast<size_t>(spanX.end - spanX.first));
    SampleSteps column(spanX.first, source.width, lengthX);
    for (int64_t k = spanX.first; k < spanX.end; ++k, column.advance()) {
        const size_t j = signX > 0 ? static_cast<size_t>(k - spanX.first)
                                   : static_cast<size_t>(spanX.end - 1 - k);
        columns.offsets[j] = static_cast<int32_t>((source.x + column.value()) * 3);
    }
    columns.highest = *std::max_element(columns.offsets.begin(), columns.offsets.end());
    const size_t count = columns.offsets.size();
    columns.contiguous = true;
    for (size_t j = 1; j < count && columns.contiguous; ++j) {
        columns.contiguous = columns.offsets[j] == columns.offsets[0] + static_cast<int32_t>(3 * j);
    }
}

} // namespace

int64_t dibStride(int32_t width, int bitCount) {
    return (static_cast<int64_t>(width) * bitCount + 31) / 32 * 4;
}

bool stretchDib(const PixelTarget& target, const StretchArea& destination,
                const StretchArea& source, const BitmapInfoHeader& header, const uint8_t* bits,
                size_t byteCount) {
    return stretchDib(target, destination, source, header, bits, byteCount, bestStretchKernels());
}

bool stretchDib(const PixelTarget& target, const StretchArea& destination,
                const StretchArea& source, const BitmapInfoHeader& header, const uint8_t* bits,
                size_t byteCount, const StretchKernels& kernels) {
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
    Span spanX = visibleSteps(destination.x, lengthX, signX, target.width);
    const Span spanY = visibleSteps(destination.y, lengthY, signY, target.height);

    // The source column of step k grows with k, so the steps whose column lies inside the
    // bitmap form one run: drop those before and after it.
    const auto columnOf = [&](int64_t k) { return source.x + k * source.width / lengthX; };
    while (spanX.first < spanX.end && columnOf(spanX.first) < 0) {
        ++spanX.first;
    }
    while (spanX.end > spanX.first && columnOf(spanX.end - 1) >= header.width) {
        --spanX.end;
    }
    if (spanX.first == spanX.end) {
        return true;
    }
    // The columns are the same for every picture drawn at one geometry (a playing track's):
    // kept from the last stretch of this thread.
    thread_local ColumnCache cache;
    const bool wide = target.format == TargetFormat::Rgb32;
    const ColumnKey key{source.x,     source.width, destination.x, destination.width,
                        target.width, header.width, wide,          &kernels};
    if (!cache.filled || !(cache.key == key)) {
        cache.filled = false;
        fillColumns(cache.columns, spanX, source, lengthX, signX);
        if (wide) {
            kernels.prepare(cache.columns);
        }
        cache.key = key;
        cache.filled = true;
    }
    const StretchColumns& columns = cache.columns;
    const int64_t leftmostX =
        signX > 0 ? destination.x + spanX.first : destination.x - (spanX.end - 1);
    const size_t count = columns.offsets.size();
    const size_t pixelBytes = wide ? 4 : 3;
    const size_t rowBytes = count * pixelBytes;

    // The source row of each destination step; rows of the source area count from its top, as
    // it is seen upright.
    SampleSteps fromTop(spanY.first, source.height, lengthY);
    const uint8_t* previousDrawn = nullptr; // the last destination row drawn, and its source
    int64_t previousRow = -1;
    for (int64_t k = spanY.first; k < spanY.end; ++k, fromTop.advance()) {
        const int64_t row =
            bottomUp ? source.y + source.height - 1 - fromTop.value() : source.y + fromTop.value();
        if (row < 0 || row >= rows || (row + 1) * stride > static_cast<int64_t>(byteCount)) {
            continue;
        }
        const int64_t y = destination.y + k * signY;
        uint8_t* to = target.pixels + static_cast<size_t>(y) * target.stride +
                      static_cast<size_t>(leftmostX) * pixelBytes;
        if (row == previousRow) {
            // An enlarged row: the same pixels as the row drawn before.
            std::memcpy(to, previousDrawn, rowBytes);
            continue;
        }
        const uint8_t* from = bits + row * stride;
        if (wide) {
            kernels.row32(columns, reinterpret_cast<uint32_t*>(to), from,
                          byteCount - static_cast<size_t>(row * stride));
        } else if (columns.contiguous) {
            std::memcpy(to, from + columns.offsets[0], rowBytes);
        } else {
            for (size_t j = 0; j < count; ++j) {
                std::memcpy(to + j * 3, from + columns.offsets[j], 3);
            }
        }
        previousDrawn = to;
        previousRow = row;
    }
    return true;
}

} // namespace platform
