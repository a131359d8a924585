// A four-corner colour gradient in 16.16 fixed point, one addition per byte: the idle screen
// and the placeholder of pictures without data.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills rows x pixelsPerRow pixels of 3 bytes (blue, green, red) from the colours (0xRRGGBB)
// of the corners: first row left and right, last row left and right; swap exchanges first
// and last row. Rows are 3 x rowLength bytes rounded up to alignment (0: none) apart. The last
// row and pixel stop one step short of the end colours. Nothing happens for an empty area or
// when the rows do not fit in byteCount.
void fillGradient(uint8_t* buffer, size_t byteCount, int pixelsPerRow, int rows, int rowLength,
                  int alignment, uint32_t firstLeft, uint32_t firstRight, uint32_t lastLeft,
                  uint32_t lastRight, bool swap);
