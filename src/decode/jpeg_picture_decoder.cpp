/*
 * Unwraps a JPEG from its picture record and decodes it into the inherited buffer in two passes,
 * first for the size and then for the pixels. init must succeed before decode can.
 */
#include "decode/jpeg_picture_decoder.h"

#include "base/picture_record.h"
#include "decode/jpeg_memory.h"

#include <algorithm>

bool JpegPictureDecoder::init() {
    if (!allocateBuffer(kBufferBytes)) {
        return false;
    }
    decodedWidth_ = 768;
    rowLength_ = 768;
    decodedHeight_ = 288;
    return true;
}

bool JpegPictureDecoder::decode(const CompressedPicture& input, PictureHeader&) {
    // Comes first because recordDataLength gets no length to check against. A null buffer would
    // turn the second pass into another size query.
    if (input.length() < kRecordDataOffset || buffer() == nullptr) {
        return false;
    }
    const auto used = usableDataLength(recordDataLength(input.data()), input.length());
    if (!used) {
        return false;
    }
    const uint8_t* data = input.data() + kRecordDataOffset;
    // 768 x 384 just passes, as 2304 equals 884736 / 384; at 385 rows the limit is 2297.
    JpegDecodeResult result;
    // The size is checked before decoding: rows of width x 3 bytes must fit the capacity.
    if (!decodeJpegFromMemory(data, *used, nullptr, 0, result) ||
        static_cast<size_t>(result.width) * 3 > kCapacity / std::max(result.height, 1) ||
        !decodeJpegFromMemory(data, *used, buffer(), bufferSize(), result)) {
        return false;
    }
    decodedWidth_ = result.width;
    rowLength_ = result.rowLength;
    decodedHeight_ = result.height;
    return true;
}
