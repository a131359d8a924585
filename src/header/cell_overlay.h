// The cell overlay: a 32 x 32 grid of marked cells, carried in the tagged info block of a
// picture header, drawn over the decoded picture as XOR-inverted cell outlines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Tags of the tagged info block that the overlay reads.
inline constexpr uint16_t kTagMaskList = 10005;     // cell mask record, then a nested list
inline constexpr uint16_t kTagNestedList = 10010;   // a nested list of n - 1 bytes
inline constexpr uint16_t kTagTextValue = 10000;    // a text value like any other tag
inline constexpr uint16_t kTagOverlayRecord = 2153; // subtype 1 cell mask, 2 calibration

inline constexpr size_t kCellMaskRecordBytes = 137;
inline constexpr int kGridCells = 32;

// The picture drawn on: pixel start, size, bytes between rows and bytes per pixel.
struct OverlayPicture {
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int64_t rowBytes = 0;
    int32_t bytesPerPixel = 3;
    bool bottomUp = true; // the first stored row is the bottom row of the picture
};

// Placement of the grid relative to the reference frame of the recorder.
struct OverlayCalibration {
    int64_t dx = 0;
    int64_t dy = 12;
    float sx = 1.0f;
    float sy = 1.0f;
};

struct CellOverlay {
    uint8_t mask[128] = {}; // bit c + 32 * r marks column c of row r (row 0 at the top)
    OverlayCalibration calibration;

    bool marked(int column, int row) const;
};

// The cell mask at record, when the record is a valid cell mask record of at least
// kCellMaskRecordBytes bytes (ESC, 'T', 1, the value 131 and the matching check byte).
bool readCellMask(const uint8_t* record, size_t length, uint8_t (&mask)[128]);

// The last valid cell mask and calibration of the first length bytes of a tagged info block,
// or nothing when the block holds no valid cell mask.
std::optional<CellOverlay> findCellOverlay(const uint8_t* block, size_t length);

// Inverts (XOR 0xFF) every byte of the pixels that the fixed-point line from (xa, ya) to
// (xb, yb) touches inside the picture. The line is clipped before it is walked, so its cost
// is bounded by the picture size whatever the end points.
void invertLine(const OverlayPicture& picture, int64_t xa, int64_t ya, int64_t xb, int64_t yb);

// Draws the outlines of the marked cells of the overlay in the first walkedLength bytes of the
// tagged info block, with the whole picture as the reference window. Drawing twice restores
// the picture. Pictures larger than 65535 pixels either way are left alone.
void drawCellOverlay(const uint8_t* block, size_t walkedLength, const OverlayPicture& picture);
