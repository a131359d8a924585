/*
 * Converts skin pictures to QImage and makes the pixels of a key colour transparent.
 */
#include "panel/qt/skin_qimage.h"

#include "platform/resources.h"

#include <cstring>

QImage toQImage(const SkinImage& image) {
    if (image.width <= 0 || image.height <= 0) {
        return {};
    }
    QImage result(image.width, image.height, QImage::Format_BGR888);
    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    // Rows are copied singly because QImage pads each scan line to four bytes while the source is
    // packed: at width 5, 15 bytes go into a line of 16.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(result.scanLine(y), image.pixels.data() + rowBytes * static_cast<size_t>(y),
                    rowBytes);
    }
    return result;
}

QImage skinBitmap(int number) {
    const std::optional<SkinImage> image = SkinImage::fromBitmap(platform::findBitmap(number));
    return image ? toQImage(*image) : QImage();
}

QImage keyedImage(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this pixel too.
    const QRgb key = keyed.pixel(0, 0);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (row[x] == key) {
                row[x] = 0;
            }
        }
    }
    return keyed;
}
