#include "decode/jpeg_picture_decoder.h"

#include "base/picture_record.h"
#include "decode/jpeg_memory.h"

bool JpegPictureDecoder::init() {
    if (!allocateBuffer(kCapacity)) {
        return false;
    }
    decodedWidth_ = 768;
    rowLength_ = 768;
    decodedHeight_ = 288;
    return true;
}

bool JpegPictureDecoder::decode(const CompressedPicture& input, PictureHeader&) {
    if (input.length() < kRecordDataOffset || buffer() == nullptr) {
        return false;
    }
    const auto used = usableDataLength(recordDataLength(input.data()), input.length());
    if (!used) {
        return false;
    }
    JpegDecodeResult result;
    if (!decodeJpegFromMemory(input.data() + kRecordDataOffset, *used, buffer(), bufferSize(),
                              result)) {
        return false;
    }
    decodedWidth_ = result.width;
    rowLength_ = result.rowLength;
    decodedHeight_ = result.height;
    return true;
}
