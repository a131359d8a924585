#include "decode/field_codec.h"

#include "decode/code_tables.h"
#include "decode/slice_decoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace fieldcodec {

namespace {

constexpr int kFieldRows = kFrameHeight625 / 2;
// Rows of a plane are padded so that the SIMD kernels may read a vector past a region's end.
constexpr ptrdiff_t kLumaStride = kFrameWidth + 16;
constexpr ptrdiff_t kChromaStride = kFrameWidth / 2 + 16;
constexpr size_t kLumaSamples = kLumaStride * (kFieldRows + 1);
constexpr size_t kChromaSamples = kChromaStride * (kFieldRows + 1);

constexpr uint8_t kEmptySlice = 0x8F;
constexpr int kHeaderBytes = 16; // parity, zero, 14 kept bytes

bool isLuminanceType(uint32_t type) {
    return type == 0x81 || type == 0x82;
}
bool isChrominanceType(uint32_t type) {
    return type == 0x83 || type == 0x84;
}

ErrorKind kindOfStop(const FieldStream& stream) {
    return stream.stop() == StreamStop::SyncInPayload ? ErrorKind::SyncInPayload
                                                      : ErrorKind::OutOfWords;
}

ptrdiff_t strideOf(int plane) {
    return plane == 0 ? kLumaStride : kChromaStride;
}

} // namespace

FieldCodec::FieldCodec()
    : layout625_(makeSubbandLayout(kFrameWidth, kFrameHeight625 / 2)),
      layout525_(makeSubbandLayout(kFrameWidth, kFrameHeight525 / 2)) {}

bool FieldCodec::allocate() {
    if (!samples_) {
        samples_.reset(new (std::nothrow) int16_t[kLumaSamples + 2 * kChromaSamples]);
    }
    return samples_ != nullptr;
}

int16_t* FieldCodec::plane(int index) {
    return samples_.get() + (index == 0 ? 0 : kLumaSamples + (index - 1) * kChromaSamples);
}

bool FieldCodec::decode(FieldCodecParams& params, const FieldCodecCore& core) {
    params.error = {};
    params.errorCode = kSuccess;
    const bool standard525 = params.frameHeight == kFrameHeight525;
    if ((!standard525 && params.frameHeight != kFrameHeight625) || params.step < 0 ||
        params.step > 3 || !params.output || !allocate()) {
        params.errorCode = kNoField;
        return false;
    }
    layout_ = standard525 ? &layout525_ : &layout625_;
    const int fieldRows = params.frameHeight / 2;
    const int width = kFrameWidth >> params.step;
    const int height = params.step == 0 ? 2 * fieldRows : params.frameHeight >> params.step;
    const int rowLength = (width + 3) & ~3;
    if (static_cast<size_t>(rowLength) * 3 * height > params.outputCapacity) {
        params.errorCode = kNoField;
        return false;
    }

    params.errorCode =
        decodeField(params.firstField, params.firstLength, params.step, core, params.error);
    if (params.errorCode != kSuccess) {
        return false;
    }
    params.outputWidth = width;
    params.outputHeight = height;
    params.rowLength = rowLength;
    const int firstParity = field_.parity;
    placeField(params, core, standard525, width, std::min(height, fieldRows));
    if (params.step != 0) {
        return true;
    }

    const size_t rowBytes = static_cast<size_t>(rowLength) * 3;
    if (params.secondField) {
        params.errorCode =
            decodeField(params.secondField, params.secondLength, 0, core, params.error);
        if (params.errorCode != kSuccess) {
            return false;
        }
        placeField(params, core, standard525, width, fieldRows);
        return true;
    }
    if (params.lineDoubling) {
        // Display line d is stored at row height - 1 - d; the field filled the lines of one
        // parity. Every other line copies the line below it on screen (the bottom line, when
        // unfilled, the line above it).
        const int offset = standard525 ? 1 - firstParity : firstParity;
        for (int d = 1 - offset; d < height; d += 2) {
            const int source = d + 1 < height ? d + 1 : d - 1;
            std::memcpy(params.output + (height - 1 - d) * rowBytes,
                        params.output + (height - 1 - source) * rowBytes, rowBytes);
        }
    }
    return true;
}

int FieldCodec::decodeField(const uint8_t* bytes, size_t length, int step,
                            const FieldCodecCore& core, ErrorRecord& error) {
    FieldStream stream(bytes, length);
    if (stream.wordCount() == 0) {
        return kNoField;
    }
    uint32_t header[kHeaderBytes] = {};
    bool readable = stream.isSyncAt(0);
    if (readable) {
        stream.seekWord(1);
        for (int i = 0; i < kHeaderBytes && readable; ++i) {
            readable = stream.read(8, header[i]);
        }
    }
    if (!readable || (header[0] != 0x40 && header[0] != 0x41) || header[1] != 0) {
        error = {ErrorKind::BadFieldHeader, 0, static_cast<int>(stream.bitPosition() / 8)};
        return kNoField;
    }
    field_.parity = static_cast<int>(header[0] & 1);
    for (size_t i = 0; i < field_.extra.size(); ++i) {
        field_.extra[i] = static_cast<uint8_t>(header[2 + i]);
    }

    std::memset(samples_.get(), 0, sizeof(int16_t) * (kLumaSamples + 2 * kChromaSamples));
    const int code = readSlices(stream, step, core, error);
    if (code != kSuccess) {
        return code;
    }
    for (int p = 0; p < kPlanes; ++p) {
        inverseTransform(plane(p), strideOf(p), *layout_, p, step, core.synthesis);
    }
    return kSuccess;
}

int FieldCodec::readSlices(FieldStream& stream, int step, const FieldCodecCore& core,
                           ErrorRecord& error) {
    const auto fail = [&](ErrorKind kind, int slice, uint64_t bytePosition) {
        error = {kind, slice, static_cast<int>(std::min<uint64_t>(bytePosition, INT32_MAX))};
        return kFieldFailed;
    };
    bool previousDecoded = false;
    for (int position = 0; position < kSlices; ++position) {
        const int slice = kSliceOrder[position];
        const bool last = position == kSlices - 1;
        if (position > 0) {
            // A decoded payload is followed by the sync word at the next word boundary; the
            // bits of a slice passed over are scanned for the next sync word.
            size_t index = stream.nextWordBoundary();
            if (!previousDecoded) {
                while (index < stream.wordCount() && !stream.isSyncAt(index)) {
                    ++index;
                }
            }
            if (!stream.isSyncAt(index)) {
                if (index + 2 >= stream.wordCount()) {
                    return last ? kSuccess : fail(ErrorKind::OutOfWords, slice, index * 4);
                }
                return fail(ErrorKind::MissingSync, slice, index * 4);
            }
            stream.seekWord(index + 1);
        }
        uint32_t type = 0;
        uint32_t value = 0;
        if (!stream.read(8, type) || !stream.read(16, value)) {
            if (last && stream.stop() == StreamStop::OutOfWords) {
                return kSuccess;
            }
            return fail(kindOfStop(stream), slice, stream.bitPosition() / 8);
        }
        const bool luminance = isLuminanceType(type);
        if (!luminance && !isChrominanceType(type) && type != kEmptySlice) {
            return fail(ErrorKind::BadSliceType, slice, stream.bitPosition() / 8 - 3);
        }
        const Subband& band = (*layout_)[slice];
        previousDecoded = type != kEmptySlice && step <= band.minStep;
        if (!previousDecoded) {
            continue;
        }
        const CodeTable& table = luminance         ? luminanceTable()
                                 : band.plane == 0 ? chrominanceTable0()
                                                   : chrominanceTable1();
        const ptrdiff_t stride = strideOf(band.plane);
        const BandTarget target{plane(band.plane) + band.y * stride + band.x, stride, band.width,
                                band.height};
        const SliceStatus status = decodeSlicePayload(
            stream, table, luminance ? Alphabet::Luminance : Alphabet::Chrominance,
            static_cast<int16_t>(value), core.unit, target);
        if (status == SliceStatus::OutOfWords && last) {
            return kSuccess;
        }
        if (status != SliceStatus::Complete) {
            return fail(static_cast<ErrorKind>(status), slice, stream.bitPosition() / 8);
        }
    }
    return kSuccess;
}

void FieldCodec::placeField(const FieldCodecParams& params, const FieldCodecCore& core,
                            bool standard525, int width, int rows) {
    const size_t rowBytes = static_cast<size_t>(params.rowLength) * 3;
    const int offset = standard525 ? 1 - field_.parity : field_.parity;
    const int16_t* y = plane(0);
    const int16_t* cb = plane(1);
    const int16_t* cr = plane(2);
    for (int i = 0; i < rows; ++i) {
        const int storedRow = params.step == 0 ? params.outputHeight - 1 - (2 * i + offset)
                                               : params.outputHeight - 1 - i;
        uint8_t* out = params.output + storedRow * rowBytes;
        core.convertRow(y + i * kLumaStride, cb + i * kChromaStride, cr + i * kChromaStride, out,
                        width);
        std::memset(out + 3 * width, 0, rowBytes - 3 * width);
    }
}

} // namespace fieldcodec
