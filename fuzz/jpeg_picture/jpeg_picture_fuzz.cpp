// Feeds any bytes as the data of a JPEG picture record through the decode pipeline.
#include "fuzz_target.h"

#include "base/bytes.h"
#include "decode/decode_pipeline.h"
#include "decode/jpeg_picture_decoder.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static JpegPictureDecoder* decoder = [] {
        auto* d = new JpegPictureDecoder;
        d->init();
        return d;
    }();
    static DecodePipeline* pipeline = [] {
        auto* p = new DecodePipeline;
        p->registerDecoder(3, decoder);
        p->startPipeline();
        return p;
    }();
    // The input is a whole record: a header of 512 bytes (an early header unless the input
    // brings one), the length word, then the data.
    if (size < 516) {
        return 0;
    }
    RgbImage image;
    pipeline->setOverlay((data[0] & 1) != 0);
    pipeline->submitPicture(1, data, size);
    pipeline->decodeNext(image);
    return 0;
}
