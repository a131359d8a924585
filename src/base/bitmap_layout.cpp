/*
 * Reads the header fields of a bitmap and derives from them where the colour table and the rows
 * lie. Each size is compared with the bytes still left before the next position is built on it, so
 * the order of the checks matters.
 */
#include "base/bitmap_layout.h"

#include "base/bytes.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderMinSize = 40;
constexpr uint32_t kUncompressed = 0;

} // namespace

std::optional<BitmapLayout> readBitmapLayout(std::span<const uint8_t> bitmap, bool hasFileHeader,
                                             int32_t maxSide) {
    const size_t infoStart = hasFileHeader ? kFileHeaderSize : 0;
    // Covers the fixed-offset reads below, which run before infoSize is known to be valid.
    if (bitmap.size() < infoStart + kInfoHeaderMinSize) {
        return std::nullopt;
    }
    const uint8_t* file = bitmap.data();
    if (hasFileHeader && (file[0] != 'B' || file[1] != 'M')) {
        return std::nullopt;
    }
    const uint8_t* info = file + infoStart;
    const uint32_t infoSize = readLe32(info);
    const auto width = static_cast<int32_t>(readLe32(info + 4));
    const auto storedHeight = static_cast<int32_t>(readLe32(info + 8));
    const unsigned bits = readLe16(info + 14);
    const uint32_t compression = readLe32(info + 16);
    const uint32_t coloursUsed = readLe32(info + 32);
    if (infoSize < kInfoHeaderMinSize || infoSize > bitmap.size() - infoStart ||
        compression != kUncompressed || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
        return std::nullopt;
    }
    // Bounding the height at -maxSide also keeps the negation below from overflowing, as the
    // lowest int32_t is refused here.
    if (width <= 0 || width > maxSide || storedHeight == 0 || storedHeight < -maxSide ||
        storedHeight > maxSide) {
        return std::nullopt;
    }
    BitmapLayout layout;
    layout.width = width;
    layout.bottomUp = storedHeight > 0;
    layout.height = layout.bottomUp ? storedHeight : -storedHeight;
    layout.bits = bits;
    layout.tableStart = infoStart + infoSize;
    // A colour table may stand between the header and the rows even at 24 bits.
    layout.tableEntries = coloursUsed;
    if (bits <= 8) {
        const size_t full = size_t{1} << bits;
        // At 8 bits, 16 announced colours give 16 entries, while 0 or 300 give 256.
        layout.tableEntries = coloursUsed != 0 && coloursUsed < full ? coloursUsed : full;
    }
    // Dividing the bytes left by 4 avoids a product that could overflow.
    if (layout.tableEntries > (bitmap.size() - layout.tableStart) / 4) {
        return std::nullopt;
    }
    layout.pixelStart = layout.tableStart + layout.tableEntries * 4;
    if (hasFileHeader) {
        const uint32_t offset = readLe32(file + 10);
        if (offset != 0) {
            layout.pixelStart = offset;
        }
    }
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or 16
    // bytes.
    layout.stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (layout.pixelStart > bitmap.size() ||
        layout.stride * static_cast<size_t>(layout.height) > bitmap.size() - layout.pixelStart) {
        return std::nullopt;
    }
    return layout;
}
