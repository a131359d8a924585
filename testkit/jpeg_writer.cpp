/*
 * Encodes packed RGB rows into an in-memory JPEG through libjpeg, and paints a colour-bar picture
 * in the same layout that can serve as its input. The encoder feeds libjpeg one scanline at a time
 * through a reused row buffer, then copies the finished stream into the returned bytes.
 */
#include "testkit/jpeg_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace testkit {

Bytes encodeJpeg(const Bytes& rgb, int width, int height, int quality, bool grey) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Needs in_color_space set first, and goes before the quality call because it resets the
    // quantisation tables.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = &rgb[static_cast<size_t>(info.next_scanline) * width * 3];
        if (grey) {
            for (int x = 0; x < width; ++x) {
                row[static_cast<size_t>(x)] = source[x * 3 + 1];
            }
        } else {
            std::copy_n(source, static_cast<size_t>(width) * 3, row.begin());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The stream's size is final only after jpeg_finish_compress. libjpeg leaves this buffer to
    // the caller, hence the copy and the free.
    Bytes out(output, output + outputSize);
    jpeg_destroy_compress(&info);
    std::free(output);
    return out;
}

Bytes colourBarsRgb(int width, int height) {
    Bytes rgb(static_cast<size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            if (y >= height / 2) {
                p[0] = p[1] = p[2] = 128;
            } else {
                // Picks the channel by thirds: with width 6, x = 3 gives 9 / 6 = 1, green.
                p[x * 3 / width] = 255;
            }
        }
    }
    return rgb;
}

} // namespace testkit
