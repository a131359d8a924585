/*
 * Exports a region as a file by copying it first and writing it second, so the picture's pixels
 * are needed only during the copy. The same format must be given to both steps, because it fixes
 * the byte layout of the copy that the writer relies on.
 */
#include "export/region_export.h"

bool copyRegionFor(PictureFormat format, const uint8_t* pixels, int rowLength, int height,
                   const PictureRegion& region, ByteBuffer& copy) {
    if (format == PictureFormat::Bitmap) {
        return cropRegion(pixels, rowLength, height, region, 4, copy);
    }
    if (!cropRegion(pixels, rowLength, height, region, 0, copy)) {
        return false;
    }
    // The swap works in place on rows of exactly width * 3 bytes, which is why the crop above asks
    // for alignment 0.
    bgrBottomUpToRgbTopDown(copy.data(), region.width, region.height);
    return true;
}

bool writeRegionCopy(PictureFormat format, const std::string& path, const ByteBuffer& copy,
                     int width, int height, std::string* reason, platform::ReplacingFile* pending) {
    return format == PictureFormat::Jpeg
               ? writeJpegFile(path, 100, copy.data(), width, height, reason, pending)
               : writeBmpFile(path, copy.data(), width, height, reason, pending);
}

bool exportPicture(const std::string& path, PictureFormat format, const uint8_t* pixels,
                   int rowLength, int height, const PictureRegion& region, std::string* reason,
                   platform::ReplacingFile* pending) {
    ByteBuffer copy;
    if (!copyRegionFor(format, pixels, rowLength, height, region, copy)) {
        if (reason != nullptr) {
            *reason = "the region does not lie inside the picture, or memory is short";
        }
        return false;
    }
    return writeRegionCopy(format, path, copy, region.width, region.height, reason, pending);
}
