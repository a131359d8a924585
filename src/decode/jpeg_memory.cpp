/*
 * Decodes a JPEG held in memory through libjpeg, or reads just its size when no output is given.
 * The library pulls its input through the source callbacks and delivers one scanline at a time
 * into a scratch row, which is copied to the output and padded. A fatal error leaves the library
 * by longjmp and lands back in the decoding function, which releases the decompressor and reports
 * failure. The decoding state lives on that function's stack, so nothing carries over between
 * calls.
 */
#include "decode/jpeg_memory.h"

#include "base/log.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to it, which exitToWrapper casts back to
    // the whole ErrorManager.
    jpeg_error_mgr standard;
    std::jmp_buf returnPoint;
};

[[noreturn]] void exitToWrapper(j_common_ptr info) {
    (*info->err->output_message)(info);
    // libjpeg requires that error_exit does not return; the jump makes setjmp yield 1 in
    // decodeJpegFromMemory, whose frame is still active.
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->returnPoint, 1);
}

// Library messages go to the debug log rather than to the terminal.
void messageToLog(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    logMessage("JPEG: %s\n", text);
}

// The memory source: all bytes at the first request, then an end-of-image marker for every
// further request (with libjpeg's premature-end warning).
struct MemorySource {
    // Must come first, since fillInputBuffer casts info->src back to the MemorySource.
    jpeg_source_mgr manager;
    const JOCTET* data;
    size_t length;
    bool started;
};

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<MemorySource*>(info->src);
    if (!source->started && source->length > 0) {
        source->manager.next_input_byte = source->data;
        source->manager.bytes_in_buffer = source->length;
        source->started = true;
        return TRUE;
    }
    // A warning does not jump, so a picture cut short within its image data can still be decoded
    // to its full height.
    WARNMS(info, JWRN_JPEG_EOF);
    source->manager.next_input_byte = kEndOfImage;
    source->manager.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) {
        return;
    }
    // Never beyond the end: the next request then gets the end-of-image marker.
    jpeg_source_mgr& manager = info->src[0];
    // With 10 bytes left, a skip of 5000 moves by 10 and leaves bytes_in_buffer at 0.
    const size_t skipped = static_cast<size_t>(count) < manager.bytes_in_buffer
                               ? static_cast<size_t>(count)
                               : manager.bytes_in_buffer;
    manager.next_input_byte += skipped;
    manager.bytes_in_buffer -= skipped;
}

void termSource(j_decompress_ptr) {}

void useMemorySource(j_decompress_ptr info, MemorySource& source, const uint8_t* data,
                     size_t length) {
    source.manager.init_source = initSource;
    source.manager.fill_input_buffer = fillInputBuffer;
    source.manager.skip_input_data = skipInputData;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = termSource;
    source.manager.next_input_byte = nullptr;
    // An empty buffer makes the library's first read call fillInputBuffer, which then hands over
    // the data.
    source.manager.bytes_in_buffer = 0;
    source.data = data;
    source.length = length;
    source.started = false;
    info->src = &source.manager;
}

} // namespace

bool decodeJpegFromMemory(const uint8_t* data, size_t length, uint8_t* out, size_t capacity,
                          JpegDecodeResult& result) {
    if (data == nullptr || length == 0) {
        return false;
    }
    // Only plain data lives between setjmp and longjmp: no destructors are skipped.
    jpeg_decompress_struct info;
    ErrorManager errors;
    MemorySource source;
    // Has to precede jpeg_create_decompress, which can already report errors and keeps this
    // pointer when it clears the struct.
    info.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = exitToWrapper;
    errors.standard.output_message = messageToLog;
    if (setjmp(errors.returnPoint) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    useMemorySource(&info, source, data, length);
    jpeg_read_header(&info, TRUE);
    if (out == nullptr) {
        result.width = static_cast<int>(info.image_width);
        result.height = static_cast<int>(info.image_height);
        result.rowLength = (result.width + 3) & ~3;
        jpeg_destroy_decompress(&info);
        return true;
    }
    // Colour and greyscale pictures alike come out as three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width;
    const size_t height = info.output_height;
    const size_t rowLength = (width + 3) & ~static_cast<size_t>(3);
    // Dividing the capacity avoids an overflowing product, and height is tested first so that the
    // division never meets zero. A 766 x 288 picture has a rowLength of 768 and needs 2304 x 288 =
    // 663552 bytes.
    if (info.output_components != 3 || width == 0 || height == 0 ||
        rowLength * 3 > capacity / height) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The row belongs to the image pool, so destroying the decompressor frees it, also after a
    // longjmp.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width * 3), 1);
    while (info.output_scanline < info.output_height) {
        const size_t line = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            break;
        }
        uint8_t* target = out + line * rowLength * 3;
        std::memcpy(target, row[0], width * 3);
        // Clears the padding: at a width of 766, the last 2 pixels, or 6 bytes.
        std::memset(target + width * 3, 0, (rowLength - width) * 3);
    }
    // If the loop stopped early, this call raises an error for the missing rows and control goes
    // to the setjmp branch.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    result.rowLength = static_cast<int>(rowLength);
    return true;
}
