/*
 * Finds a mask of marked grid cells in a tagged info block and inverts the cells' outlines in a
 * picture. findCellOverlay walks the block and its nested lists, letting later valid records
 * replace earlier ones; drawCellOverlay scales the grid by the calibration and hands the edges to
 * invertLine. Because drawing is an XOR, a pixel touched twice returns to its old value, so
 * neighbouring cells divide their common edges between them.
 */
#include "header/cell_overlay.h"

#include "base/bytes.h"
#include "header/tag_list_reader.h"

#include <cstring>

namespace {

constexpr int64_t kOne = 65536;  // 1.0 in 16.16 fixed point
constexpr int64_t kHalf = 32768; // 0.5 in 16.16 fixed point
constexpr int32_t kMaxPictureSide = 65535;
constexpr uint16_t kSubtypeMask = 1;
constexpr uint16_t kSubtypeCalibration = 2;
constexpr size_t kCalibrationBytes = 19;

int64_t magnitude(int64_t v) {
    return v < 0 ? -v : v;
}

// The integer part of a 16.16 value, rounded towards minus infinity.
int64_t wholePart(int64_t fixed) {
    // -0.5 becomes -1 and is rejected by the range test, where truncation would yield 0 and touch
    // the first row or column.
    return fixed >> 16;
}

void invertPixel(const OverlayPicture& picture, int64_t x, int64_t y) {
    uint8_t* pixel = picture.pixels + y * picture.rowBytes + x * picture.bytesPerPixel;
    for (int32_t i = 0; i < picture.bytesPerPixel; ++i) {
        pixel[i] ^= 0xFF;
    }
}

// The steps i in [0, count] at which start + step * i lies in [0, limit), as [first, last];
// first > last when there are none.
void clipSteps(int64_t start, int64_t step, int64_t count, int64_t limit, int64_t& first,
               int64_t& last) {
    // step must be 1 or -1. From start 5 going down, with limit 4 and count at least 5, the steps
    // 2 to 5 reach positions 3 to 0.
    if (step > 0) {
        first = start < 0 ? -start : 0;
        last = limit - 1 - start;
    } else {
        first = start > limit - 1 ? start - (limit - 1) : 0;
        last = start;
    }
    if (last > count) {
        last = count;
    }
}

void readCalibration(const uint8_t* payload, OverlayCalibration& calibration) {
    // Stored offsets 32 and 0 with scales 890000 and 1050000 give the defaults of
    // OverlayCalibration: 0, 12 and factors of about 1. The offsets are signed, the scales
    // unsigned.
    calibration.dx = static_cast<int64_t>(static_cast<int32_t>(readLe32(payload + 3))) - 32;
    calibration.dy = static_cast<int64_t>(static_cast<int32_t>(readLe32(payload + 7))) + 12;
    calibration.sx = static_cast<float>(readLe32(payload + 11) * 0.000001 / 0.89);
    calibration.sy = static_cast<float>(readLe32(payload + 15) * 0.000001 / 1.05);
}

// Walks a nested list of n - 1 payload bytes for its overlay records.
void walkNestedList(const uint8_t* payload, size_t length, CellOverlay& overlay, bool& found) {
    if (!payload || length < 1) {
        return;
    }
    CTagListReader list;
    if (!list.openList(payload, length - 1)) {
        return;
    }
    for (; list.recordTag() != kEndTag; list.nextRecord()) {
        const uint8_t* record = list.recordPayload();
        const size_t n = list.recordLength();
        if (list.recordTag() != kTagOverlayRecord || n < 2) {
            continue;
        }
        const uint16_t subtype = readLe16(record);
        if (subtype == kSubtypeMask) {
            // The reader is called before found is consulted; the other way round,
            // short-circuiting would skip every mask after the first valid one.
            found = readCellMask(record + 2, n - 2, overlay.mask) || found;
        } else if (subtype == kSubtypeCalibration && n >= kCalibrationBytes && record[2] == 1) {
            readCalibration(record, overlay.calibration);
        }
    }
}

} // namespace

bool CellOverlay::marked(int column, int row) const {
    const int bit = column + kGridCells * row;
    // Column 5 of row 2 is bit 69: byte 8, bit 5. Both indices must lie in 0 to 31.
    return (mask[bit / 8] >> (bit % 8)) & 1;
}

bool readCellMask(const uint8_t* record, size_t length, uint8_t (&mask)[128]) {
    if (!record || length < kCellMaskRecordBytes) {
        return false;
    }
    // The header bytes are fixed, so the check byte of a valid record is 1B ^ 54 ^ 01 ^ 83 ^ 00 =
    // CD in hexadecimal.
    const uint8_t check = record[0] ^ record[1] ^ record[2] ^ record[3] ^ record[4];
    if (record[0] != 0x1B || record[1] != 0x54 || record[2] != 0x01 ||
        readLe16(record + 3) != 131 || record[5] != check) {
        return false;
    }
    // The 128 mask bytes from offset 9 end at 137, the length demanded above; mask stays untouched
    // when the record is refused.
    std::memcpy(mask, record + 9, sizeof mask);
    return true;
}

std::optional<CellOverlay> findCellOverlay(const uint8_t* block, size_t length) {
    CTagListReader list;
    if (!list.openList(block, length)) {
        return std::nullopt;
    }
    CellOverlay overlay;
    bool found = false;
    for (; list.recordTag() != kEndTag; list.nextRecord()) {
        const uint8_t* payload = list.recordPayload();
        const size_t n = list.recordLength();
        if (list.recordTag() == kTagMaskList) {
            found = readCellMask(payload, n, overlay.mask) || found;
            walkNestedList(payload, n, overlay, found);
        } else if (list.recordTag() == kTagNestedList) {
            walkNestedList(payload, n, overlay, found);
        }
    }
    if (!found) {
        return std::nullopt;
    }
    return overlay;
}

void invertLine(const OverlayPicture& picture, int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    const int64_t w = picture.width;
    const int64_t h = picture.height;
    const int64_t spanX = xb - xa;
    const int64_t spanY = yb - ya;
    int64_t first = 0;
    int64_t last = 0;
    if (magnitude(spanX) > magnitude(spanY)) {
        // Mostly horizontal: x steps by one, y follows in 16.16 fixed point.
        const int64_t count = magnitude(spanX);
        const int64_t step = spanX > 0 ? 1 : -1;
        const int64_t slope = spanY * kOne / count;
        // Half a pixel is added so that the whole part rounds to the nearest row: from (0, 0) to
        // (4, 2) the rows are 0, 1, 1, 2, 2.
        const int64_t y0 = ya * kOne + kHalf;
        clipSteps(xa, step, count, w, first, last);
        for (int64_t i = first; i <= last; ++i) {
            const int64_t y = wholePart(y0 + i * slope);
            if (y >= 0 && y < h) {
                invertPixel(picture, xa + step * i, y);
            }
        }
    } else {
        // Mostly vertical or a single point: y steps by one (downwards for a point), x follows.
        const int64_t count = spanY == 0 ? 1 : magnitude(spanY);
        const int64_t step = spanY >= 0 ? 1 : -1;
        const int64_t slope = spanX * kOne / count;
        const int64_t x0 = xa * kOne + kHalf;
        clipSteps(ya, step, count, h, first, last);
        for (int64_t i = first; i <= last; ++i) {
            const int64_t x = wholePart(x0 + i * slope);
            if (x >= 0 && x < w) {
                invertPixel(picture, x, ya + step * i);
            }
        }
    }
}

void drawCellOverlay(const uint8_t* block, size_t walkedLength, const OverlayPicture& picture) {
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0 ||
        picture.width > kMaxPictureSide || picture.height > kMaxPictureSide ||
        picture.bytesPerPixel <= 0) {
        return;
    }
    const std::optional<CellOverlay> overlay = findCellOverlay(block, walkedLength);
    if (!overlay) {
        return;
    }
    const OverlayCalibration& cal = overlay->calibration;
    const int64_t w = picture.width;
    const int64_t h = picture.height;
    // Reference window: the whole picture.
    const int64_t refX0 = 0, refY0 = 0, refX1 = w, refY1 = h, refW = w, refH = h;

    // With the default calibration a 768 x 576 picture gets top 44, left 14, gh 512 and gw 727.
    const int64_t top = (cal.dy - refY0 + 32) * h / refH;
    const int64_t left = (cal.dx - refX0 + 14) * w / refW;
    const auto gh = static_cast<int64_t>(
        static_cast<float>((refY1 - refY0 + cal.dy - 32) * h / refH - top) * cal.sy);
    const auto gw = static_cast<int64_t>(
        static_cast<float>((refX1 - refX0 + cal.dx - 27) * w / refW - left) * cal.sx);

    const int64_t d = picture.bottomUp ? -1 : 1;
    for (int r = 0; r < kGridCells; ++r) {
        for (int c = 0; c < kGridCells; ++c) {
            if (!overlay->marked(c, r)) {
                continue;
            }
            // Edges are computed from the grid size each time, so rounding does not add up: with
            // gw 727 the first columns start at 0, 22 and 45 from left.
            const int64_t x0 = c * gw / kGridCells + left;
            const int64_t x1 = (c + 1) * gw / kGridCells + left;
            int64_t y0 = r * gh / kGridCells + top;
            int64_t y1 = (r + 1) * gh / kGridCells + top;
            if (picture.bottomUp) {
                y0 = h - 1 - y0;
                y1 = h - 1 - y1;
            }
            // The top edge stops before x1, where a right neighbour's begins, and the left edge
            // starts one row further on, because inverting a corner twice would clear it.
            invertLine(picture, x0, y0, x1 - 1, y0);
            invertLine(picture, x0, y0 + d, x0, y1 - d);
            // A marked right neighbour draws this line as its own left edge; drawing it here too
            // would cancel it. The bottom edge follows the same rule.
            if (c == kGridCells - 1 || !overlay->marked(c + 1, r)) {
                invertLine(picture, x1, y0, x1, y1 - d);
            }
            if (r == kGridCells - 1 || !overlay->marked(c, r + 1)) {
                invertLine(picture, x0, y1, x1, y1);
            }
        }
    }
}
