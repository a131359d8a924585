// Blackening of a rectangle of the picture. Rows count in storage order: row 0 is the bottom
// row of the picture.
#pragma once

#include "imaging/pixel_layout.h"

#include <cstdint>

class BlackboxStage {
public:
    void reset() { *this = BlackboxStage(); }
    // Stores the rectangle with its corners ordered (left <= right, top <= bottom).
    void setRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Limits the rectangle to a picture of the given size. A rectangle wholly outside the
    // picture becomes empty (left > right or top > bottom) and blackens nothing.
    void clipTo(int32_t width, int32_t height);

    bool isSet() const { return set_; }
    bool isEmpty() const { return left_ > right_ || top_ > bottom_; }
    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    int32_t right() const { return right_; }
    int32_t bottom() const { return bottom_; }

    // Copies source into destination, then sets every byte of the pixels inside the rectangle
    // (limited to the layout) to 0. Writes nothing when a buffer is missing or the layout is
    // unusable. Source and destination may be the same buffer.
    void apply(const uint8_t* source, uint8_t* destination, const PixelLayout& layout) const;

private:
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = -1;
    int32_t bottom_ = -1;
    bool set_ = false;
};
