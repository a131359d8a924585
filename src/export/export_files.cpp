/*
 * Copies a region out of a padded 24-bit picture and writes pictures as BMP or JPEG files.
 * cropRegion keeps the rows in their stored order, which writeBmpFile takes as they are when
 * padded to 4 bytes, while the JPEG path needs unpadded rows that bgrBottomUpToRgbTopDown has
 * turned round. Both writers open a ReplacingFile, fill its stream and end in finish, which
 * decides between commit, sync and abandon.
 */
#include "export/export_files.h"

#include "base/bytes.h"
#include "platform/replacing_file.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace {

// Width 5 takes 15 bytes: alignment 4 gives (15 + 3) / 4 * 4 = 16, alignment 0 or 1 leaves 15.
size_t alignedRowBytes(int width, int alignment) {
    const size_t bytes = static_cast<size_t>(width) * 3;
    if (alignment <= 1) {
        return bytes;
    }
    const size_t a = static_cast<size_t>(alignment);
    return (bytes + a - 1) / a * a;
}

// The standard part must stay the first member: libjpeg holds a pointer to it alone, and
// jpegErrorExit casts that pointer back to the whole struct.
struct JpegErrors {
    jpeg_error_mgr standard;
    std::jmp_buf returnPoint;
};

// libjpeg requires error_exit not to return; its default handler would end the process, so this
// one jumps back into compressJpeg.
[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->returnPoint, 1);
}

// The libjpeg part of writeJpegFile; only plain data lives between setjmp and longjmp.
bool compressJpeg(std::FILE* file, int quality, const uint8_t* pixels, int width, int height) {
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = jpegErrorExit;
    // Set before the compressor is created, so that an error in any call below lands here; the
    // destroy call then frees what libjpeg had allocated.
    if (setjmp(errors.returnPoint) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Comes after jpeg_set_defaults, which would reset the quality, and which itself needs
    // in_color_space to be set already.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row[1] = {const_cast<JSAMPROW>(pixels + static_cast<size_t>(info.next_scanline) *
                                                             static_cast<size_t>(width) * 3)};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool failWith(std::string* reason, const std::string& text) {
    if (reason != nullptr) {
        *reason = text;
    }
    return false;
}

// Commits a written file, or gives it up when writing failed; the reason is the stream's error
// or, when the stream did not fail, the given text.
bool finish(platform::ReplacingFile& file, bool written, bool pending, const char* otherwise,
            std::string* reason) {
    // With a pending file the caller commits later, so the data is merely synced here.
    if (written && (pending ? file.sync() : file.commit())) {
        return true;
    }
    if (!written) {
        file.abandon();
    }
    return failWith(reason, file.error().empty() ? otherwise : file.error());
}

} // namespace

bool cropRegion(const uint8_t* pixels, int sourceRowLength, int sourceHeight,
                const PictureRegion& region, int rowAlignment, ByteBuffer& out) {
    if (pixels == nullptr || region.left < 0 || region.top < 0 || region.width <= 0 ||
        region.height <= 0 || region.left + region.width > sourceRowLength ||
        region.top + region.height > sourceHeight) {
        return false;
    }
    const size_t sourceRow = alignedRowBytes(sourceRowLength, 4);
    const size_t targetRow = alignedRowBytes(region.width, rowAlignment);
    const size_t total = targetRow * static_cast<size_t>(region.height);
    out.clear();
    if (!out.reserve(total)) {
        return false;
    }
    uint8_t* target = out.data();
    // Zeroing everything first gives the padding its value, since the copies below fill just width
    // * 3 bytes of each row.
    std::memset(target, 0, total);
    for (int i = 0; i < region.height; ++i) {
        std::memcpy(target + static_cast<size_t>(i) * targetRow,
                    pixels + static_cast<size_t>(region.top + i) * sourceRow +
                        static_cast<size_t>(region.left) * 3,
                    static_cast<size_t>(region.width) * 3);
    }
    out.advance(total);
    return true;
}

void bgrBottomUpToRgbTopDown(uint8_t* pixels, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Red and blue trade places while green stays; the rows must be unpadded, as padding would
    // shift the groups of three.
    for (size_t i = 0; i < rowBytes * static_cast<size_t>(height); i += 3) {
        std::swap(pixels[i], pixels[i + 2]);
    }
    // With 5 rows, 0 and 4 then 1 and 3 are exchanged and row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels + static_cast<size_t>(top) * rowBytes,
                         pixels + static_cast<size_t>(top + 1) * rowBytes,
                         pixels + static_cast<size_t>(bottom) * rowBytes);
    }
}

bool writeJpegFile(const std::string& path, int quality, const uint8_t* pixels, int width,
                   int height, std::string* reason, platform::ReplacingFile* pending) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return failWith(reason, "there is no picture");
    }
    platform::ReplacingFile own;
    platform::ReplacingFile& file = pending != nullptr ? *pending : own;
    std::FILE* stream = file.open(path);
    if (stream == nullptr) {
        return failWith(reason, file.error());
    }
    const bool written = compressJpeg(stream, quality, pixels, width, height);
    return finish(file, written, pending != nullptr, "the JPEG encoder failed", reason);
}

bool writeBmpFile(const std::string& path, const uint8_t* pixels, int width, int height,
                  std::string* reason, platform::ReplacingFile* pending) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return failWith(reason, "there is no picture");
    }
    // A 5 x 2 picture has rows of 16 bytes and 32 data bytes, so the file size entered below is
    // 86.
    const uint32_t rowBytes = static_cast<uint32_t>(alignedRowBytes(width, 4));
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    uint8_t headers[54] = {};
    headers[0] = 'B';
    headers[1] = 'M';
    writeLe32(headers + 2, 54 + dataBytes);
    writeLe32(headers + 10, 54);
    writeLe32(headers + 14, 40);
    writeLe32(headers + 18, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which is how they are passed in.
    writeLe32(headers + 22, static_cast<uint32_t>(height));
    writeLe16(headers + 26, 1);
    writeLe16(headers + 28, 24);
    writeLe32(headers + 34, dataBytes);
    platform::ReplacingFile own;
    platform::ReplacingFile& file = pending != nullptr ? *pending : own;
    std::FILE* stream = file.open(path);
    if (stream == nullptr) {
        return failWith(reason, file.error());
    }
    const bool written = std::fwrite(headers, 1, sizeof headers, stream) == sizeof headers &&
                         std::fwrite(pixels, 1, dataBytes, stream) == dataBytes;
    return finish(file, written, pending != nullptr, "the file could not be written", reason);
}
