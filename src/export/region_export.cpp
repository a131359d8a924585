#include "export/region_export.h"

bool copyRegionFor(ExportFormat format, const uint8_t* pixels, int rowLength, int height,
                   const PictureRegion& region, ByteBuffer& copy) {
    if (format == ExportFormat::Bitmap) {
        return cropRegion(pixels, rowLength, height, region, 4, copy);
    }
    if (!cropRegion(pixels, rowLength, height, region, 0, copy)) {
        return false;
    }
    bgrBottomUpToRgbTopDown(copy.data(), region.width, region.height);
    return true;
}

bool writeRegionCopy(ExportFormat format, const std::string& path, const ByteBuffer& copy,
                     int width, int height) {
    return format == ExportFormat::Jpeg ? writeJpegFile(path, 100, copy.data(), width, height)
                                        : writeBmpFile(path, copy.data(), width, height);
}
