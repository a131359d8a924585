// What the playback engine draws into and posts to: a video window (the client area's size, a
// drawing context that stretches a 24-bit device-independent bitmap onto it, and resizing it)
// and a post target (messages delivered later on the user-interface thread).
#pragma once

#include <any>
#include <cstdint>
#include <memory>

namespace platform {

// A rectangle with exclusive right and bottom edges.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

// The 40-byte information header of a device-independent bitmap. A positive height means the
// rows are stored bottom row first; rows are 4-byte aligned.
struct BitmapInfoHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0; // 0: none
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

enum class StretchMode {
    Smooth,        // the context's default; an implementation may blend
    ColourOnColour // nearest sample: eliminated rows and columns are dropped, never blended
};

// A destination (x, y, width, height) whose width or height may be negative: the picture is
// then mirrored on that axis, starting at (x, y). A source (x, y, width, height) counts y from
// the bottom row of a bottom-up bitmap, as the rows are stored.
struct StretchArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// A message posted to a window. The payload is a value owned by the message, so a consumer that
// handles the message late still sees exactly what it was posted with.
struct PostedMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::any payload;
};

class DrawingContext {
public:
    virtual ~DrawingContext() = default;
    // Returns the mode that was in force.
    virtual StretchMode setStretchMode(StretchMode mode) = 0;
    // Copies the source area of the bitmap onto the destination area. bits holds byteCount
    // bytes; rows of the source area that lie outside them are not drawn. False when the
    // header or the areas are unusable.
    virtual bool stretchBits(const StretchArea& destination, const StretchArea& source,
                             const BitmapInfoHeader& header, const uint8_t* bits,
                             size_t byteCount) = 0;
};

class PostTarget {
public:
    virtual ~PostTarget() = default;
    // Thread-safe and never blocks; the message is delivered later on the user-interface
    // thread.
    virtual void post(PostedMessage message) = 0;
};

class VideoWindow {
public:
    virtual ~VideoWindow() = default;
    // The client rectangle (left and top 0); false when the window cannot tell.
    virtual bool clientRect(Rect& rect) = 0;
    // A drawing context for the client area, released by destroying it; none on failure.
    virtual std::unique_ptr<DrawingContext> drawingContext() = 0;
    // Makes the client area exactly width x height, keeping the window's position and
    // stacking order.
    virtual bool resizeClient(int32_t width, int32_t height) = 0;
};

} // namespace platform
