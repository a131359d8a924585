#include "panel/qt/resource_image.h"

#include "base/bytes.h"
#include "platform/resources.h"

#include <QByteArray>

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr uint32_t kBitFields = 3;

} // namespace

QImage bitmapResourceImage(int number) {
    // A bitmap resource lacks the file header of a .bmp file; put one in front and let the
    // toolkit's reader do the rest. The header names where the rows start: after the
    // information header, the colour masks of a bit-field bitmap and the colour table.
    const std::span<const uint8_t> bitmap = platform::findBitmap(number);
    if (bitmap.size() < kInfoHeaderBytes) {
        return {};
    }
    const uint32_t infoBytes = readLe32(bitmap.data());
    const uint16_t bitsPerPixel = readLe16(bitmap.data() + 14);
    const uint32_t compression = readLe32(bitmap.data() + 16);
    const uint32_t coloursUsed = readLe32(bitmap.data() + 32);
    if (infoBytes < kInfoHeaderBytes || infoBytes > bitmap.size() || coloursUsed > 256) {
        return {};
    }
    const uint32_t masks = infoBytes == kInfoHeaderBytes && compression == kBitFields ? 12 : 0;
    const uint32_t colours =
        coloursUsed != 0 ? coloursUsed : (bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0u);
    const uint32_t rowsStart = kFileHeaderBytes + infoBytes + masks + colours * 4;

    QByteArray file(kFileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    auto* head = reinterpret_cast<uint8_t*>(file.data());
    writeLe32(head + 2, static_cast<uint32_t>(kFileHeaderBytes + bitmap.size()));
    writeLe32(head + 10, rowsStart);
    file.append(reinterpret_cast<const char*>(bitmap.data()),
                static_cast<qsizetype>(bitmap.size()));
    return QImage::fromData(file, "BMP");
}

QImage iconResourceImage(int number) {
    const std::span<const uint8_t> icon = platform::findIcon(number);
    return QImage::fromData(icon.data(), static_cast<int>(icon.size()), "PNG");
}
