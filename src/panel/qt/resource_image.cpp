/*
 * Finds an embedded icon by number and decodes its bytes as PNG.
 */
#include "panel/qt/resource_image.h"

#include "platform/resources.h"

QImage iconResourceImage(int number) {
    const std::span<const uint8_t> icon = platform::findIcon(number);
    return QImage::fromData(icon.data(), static_cast<int>(icon.size()), "PNG");
}
