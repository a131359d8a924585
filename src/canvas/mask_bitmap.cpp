#include "canvas/mask_bitmap.h"

#include "base/bytes.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderMinSize = 40;
constexpr uint32_t kUncompressed = 0;
// Largest side accepted; far above any bitmap the viewer ships.
constexpr int32_t kMaxSide = 1 << 15;

struct Bgr {
    uint8_t blue, green, red;
};

} // namespace

std::optional<CMaskBitmap> CMaskBitmap::fromBitmap(std::span<const uint8_t> bitmap,
                                                   bool hasFileHeader, unsigned options, int low,
                                                   int high) {
    size_t infoStart = hasFileHeader ? kFileHeaderSize : 0;
    if (bitmap.size() < infoStart + kInfoHeaderMinSize)
        return std::nullopt;
    const uint8_t* file = bitmap.data();
    if (hasFileHeader && (file[0] != 'B' || file[1] != 'M'))
        return std::nullopt;
    const uint8_t* info = file + infoStart;
    uint32_t infoSize = readLe32(info);
    auto width = static_cast<int32_t>(readLe32(info + 4));
    auto storedHeight = static_cast<int32_t>(readLe32(info + 8));
    unsigned bits = readLe16(info + 14);
    uint32_t compression = readLe32(info + 16);
    uint32_t coloursUsed = readLe32(info + 32);
    if (infoSize < kInfoHeaderMinSize || infoSize > bitmap.size() - infoStart ||
        compression != kUncompressed || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return std::nullopt;
    if (width <= 0 || width > kMaxSide || storedHeight == 0 || storedHeight < -kMaxSide ||
        storedHeight > kMaxSide)
        return std::nullopt;
    bool bottomUp = storedHeight > 0;
    int height = bottomUp ? storedHeight : -storedHeight;

    // The colour table follows the information header. It holds the entries the header
    // announces, or 2^bits when it announces none; indices beyond it read as black.
    size_t tableStart = infoStart + infoSize;
    size_t tableEntries = 0;
    if (bits <= 8) {
        size_t full = size_t{1} << bits;
        tableEntries = coloursUsed != 0 && coloursUsed < full ? coloursUsed : full;
    }
    if (tableEntries * 4 > bitmap.size() - tableStart)
        return std::nullopt;
    std::array<Bgr, 256> palette{};
    for (size_t i = 0; i < tableEntries; ++i) {
        const uint8_t* entry = file + tableStart + 4 * i;
        palette[i] = {entry[0], entry[1], entry[2]};
    }

    size_t pixelStart = tableStart + tableEntries * 4;
    if (hasFileHeader) {
        uint32_t offset = readLe32(file + 10);
        if (offset != 0)
            pixelStart = offset;
    }
    size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (pixelStart > bitmap.size() || stride * height > bitmap.size() - pixelStart)
        return std::nullopt;

    bool fromLastRow = ((options & FromLastRow) != 0) != bottomUp;
    bool mirror = (options & Mirror) != 0;
    bool invert = (options & Invert) != 0;
    CMaskBitmap mask;
    mask.width_ = width;
    mask.height_ = height;
    mask.opacity_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        int storedRow = fromLastRow ? height - 1 - y : y;
        const uint8_t* row = file + pixelStart + stride * storedRow;
        for (int x = 0; x < width; ++x) {
            int source = mirror ? width - 1 - x : x;
            Bgr pixel;
            if (bits == 24) {
                const uint8_t* p = row + 3 * static_cast<size_t>(source);
                pixel = {p[0], p[1], p[2]};
            } else {
                size_t bit = static_cast<size_t>(source) * bits;
                unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                unsigned index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
                pixel = index < tableEntries ? palette[index] : Bgr{0, 0, 0};
            }
            int grey = (pixel.blue + pixel.green + pixel.red) / 3;
            if (invert)
                grey = 255 - grey;
            int64_t value = low + (static_cast<int64_t>(high) - low) * grey / 255;
            mask.opacity_[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
        }
    }
    return mask;
}
