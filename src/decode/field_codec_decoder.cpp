#include "decode/field_codec_decoder.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "base/picture_record.h"
#include "base/rgb_image.h"
#include "header/picture_header.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferBytes =
    static_cast<size_t>(PictureDecoder::kMaxWidth) * PictureDecoder::kMaxHeight * 3;
constexpr size_t kDataOffset = kRecordDataOffset; // header and the 32-bit length

// Left, top, right, bottom in decoded pixels and stored rows (row 0 = bottom of the picture).
constexpr FieldCodecDecoder::CropWindow kWindows625[4] = {
    {12, 6, 696, 574}, {6, 3, 348, 287}, {3, 1, 174, 143}, {2, 1, 86, 71}};
constexpr FieldCodecDecoder::CropWindow kWindows525[4] = {
    {8, 2, 708, 484}, {4, 1, 354, 242}, {3, 0, 176, 120}, {2, 0, 88, 59}};

// The data of a record at `offset`: its signed stored length, cut to the bytes that follow; none
// for a length of 0 or less.
size_t dataLength(const uint8_t* bytes, size_t size, size_t offset) {
    return usableDataLength(recordDataLength(bytes + offset), size - offset).value_or(0);
}

} // namespace

bool FieldCodecDecoder::init() {
    if (!allocateBuffer(kBufferBytes) || !codec_.allocate()) {
        return false;
    }
    // The buffer is shown before the first picture: black rather than whatever memory held.
    std::memset(buffer(), 0, kBufferBytes);
    rowLength_ = kMaxWidth;
    decodedWidth_ = kMaxWidth;
    decodedHeight_ = kMaxHeight;
    return true;
}

void FieldCodecDecoder::setOutputSize(int scaleStep, int width, int /*height*/) {
    if (scaleStep >= 0 && scaleStep <= 3) {
        step_ = scaleStep;
        return;
    }
    step_ = 3;
    for (int i = 0; i < 4; ++i) {
        if (kStepWidths[i] <= width) {
            step_ = std::max(i - 1, 0);
            break;
        }
    }
}

FieldCodecDecoder::CropWindow FieldCodecDecoder::cropWindow(bool standard525, int step) {
    return standard525 ? kWindows525[step] : kWindows625[step];
}

uint32_t FieldCodecDecoder::formatFlags() const {
    return RgbImage::BottomUp;
}

uint8_t* FieldCodecDecoder::pixels() {
    const CropWindow w = cropWindow(shown525_, shownStep_);
    uint8_t* base = PictureDecoder::pixels();
    return base ? base + (static_cast<size_t>(w.top) * rowLength_ + w.left) * 3 : nullptr;
}

int FieldCodecDecoder::width() const {
    const CropWindow w = cropWindow(shown525_, shownStep_);
    return w.right - w.left;
}

int FieldCodecDecoder::height() const {
    const CropWindow w = cropWindow(shown525_, shownStep_);
    return w.bottom - w.top;
}

bool FieldCodecDecoder::decode(const CompressedPicture& input, PictureHeader& header) {
    const uint8_t* bytes = input.data();
    const size_t size = bytes ? input.length() : 0;
    if (!buffer()) {
        damage_ = PictureDamage::Rejected; // nothing to decode into
        return true;
    }
    damage_ = PictureDamage::None;
    if (size < kDataOffset) {
        fillPlaceholder();
        rowLength_ = kMaxWidth;
        decodedWidth_ = kMaxWidth;
        decodedHeight_ = kMaxHeight;
        shownStep_ = step_;
        return true;
    }
    const size_t firstLength = dataLength(bytes, size, 0);
    const uint8_t* firstData = bytes + kDataOffset;
    if (header.storedDataChecksum != 0 &&
        crc32Bzip2(firstData, firstLength) != header.storedDataChecksum) {
        header.setModified(true);
    }

    fieldcodec::FieldCodecParams params;
    const bool standard525 = header.headerType == kHeaderType375;
    params.frameHeight = standard525 ? fieldcodec::kFrameHeight525 : fieldcodec::kFrameHeight625;
    params.step = step_;
    params.firstField = firstData;
    params.firstLength = firstLength;
    // A second record follows when the picture holds more than a further header, length and
    // 1024 bytes; its own length is cut to the bytes that follow it in the picture.
    const size_t secondOffset = kDataOffset + firstLength;
    if (size > firstLength + 1544) {
        PictureHeader second;
        const int parsed = second.parse(bytes + secondOffset, size - secondOffset);
        const bool info = std::memcmp(bytes + secondOffset, "INFO", 4) == 0;
        if (parsed == kHeaderOk && !second.snake && !info) {
            params.secondField = bytes + secondOffset + kDataOffset;
            params.secondLength = dataLength(bytes, size, secondOffset);
        }
    }
    params.output = buffer();
    params.outputCapacity = bufferSize();

    codec_.decode(params, fieldcodec::activeCore());
    lastError_ = params.error;
    lastErrorCode_ = params.errorCode;
    if (params.outputWidth > 0) {
        rowLength_ = params.rowLength;
        decodedWidth_ = params.outputWidth;
        decodedHeight_ = params.outputHeight;
        shownStep_ = step_;
        shown525_ = standard525;
    }
    // The core reports a failed second field only after the first was placed.
    if (params.errorCode != fieldcodec::kSuccess) {
        damage_ = params.outputWidth > 0 ? PictureDamage::SecondField : PictureDamage::Rejected;
    }
    return true;
}
