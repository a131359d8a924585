#include "export/region_export.h"

#include "base/byte_buffer.h"

bool exportRegion(ExportFormat format, const std::string& path, const uint8_t* pixels,
                  int rowLength, int height, const PictureRegion& region) {
    ByteBuffer copy;
    if (format == ExportFormat::Jpeg) {
        if (!cropRegion(pixels, rowLength, height, region, 0, copy)) {
            return false;
        }
        bgrBottomUpToRgbTopDown(copy.data(), region.width, region.height);
        return writeJpegFile(path, 100, copy.data(), region.width, region.height);
    }
    return cropRegion(pixels, rowLength, height, region, 4, copy) &&
           writeBmpFile(path, copy.data(), region.width, region.height);
}
