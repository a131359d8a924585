#include "decode/field_decoder.h"

#include "decode/code_tables.h"
#include "decode/slice_decoder.h"
#include "decode/wavelet.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace fieldcodec {

namespace {

constexpr int kMaxFieldRows = 288;
constexpr int kMaxFieldWidth = 720;
// Rows of a plane are padded so that the SIMD kernels may read a vector past a region's end,
// and start on a cache line (planes and rows are 64-byte multiples), so that the kernels' loads
// and stores at a row's vector positions never straddle two lines.
constexpr ptrdiff_t kLumaStride = kMaxFieldWidth + 16;
constexpr ptrdiff_t kChromaStride = kMaxFieldWidth / 2 + 24;
constexpr uintptr_t kAlignment = 64;
constexpr size_t kLumaSamples = kLumaStride * (kMaxFieldRows + 1);
constexpr size_t kChromaSamples = kChromaStride * (kMaxFieldRows + 1);
constexpr size_t kAllSamples = kLumaSamples + 2 * kChromaSamples;
static_assert(kLumaStride * 2 % kAlignment == 0 && kChromaStride * 2 % kAlignment == 0 &&
              kLumaSamples * 2 % kAlignment == 0 && kChromaSamples * 2 % kAlignment == 0);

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

bool FieldDecoder::allocate() {
    if (!samples_) {
        samples_.reset(new (std::nothrow) int16_t[kAllSamples + kAlignment / 2]());
        if (samples_) {
            const uintptr_t address = reinterpret_cast<uintptr_t>(samples_.get());
            origin_ = samples_.get() + (kAlignment - address % kAlignment) % kAlignment / 2;
        }
    }
    return samples_ != nullptr;
}

int16_t* FieldDecoder::plane(int index) const {
    return origin_ + (index == 0 ? 0 : kLumaSamples + (index - 1) * kChromaSamples);
}

int FieldDecoder::begin(const uint8_t* bytes, size_t length, const SubbandLayout& layout, int step,
                        const FieldCodecCore& core, ErrorRecord& error) {
    stream_ = FieldStream(bytes, length);
    layout_ = &layout;
    step_ = step;
    core_ = &core;
    planned_ = {};
    FieldStream& stream = stream_;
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
    info_.parity = static_cast<int>(header[0] & 1);
    for (size_t i = 0; i < info_.extra.size(); ++i) {
        info_.extra[i] = static_cast<uint8_t>(header[2 + i]);
    }
    // The payloads are found ahead, each taken to end in front of the next sync word, which
    // holds for an intact stream; where the walk meets anything else, finish reads the field
    // slice by slice.
    FieldStream ahead = stream;
    ErrorRecord unused;
    if (readSlices(ahead, layout, step, core, unused, planned_.decoded, &planned_) != kSuccess) {
        planned_ = {};
        planned_.bySlice = true;
    }
    return kSuccess;
}

std::span<SlicePayload> FieldDecoder::payloads() {
    return {planned_.payloads.data(), planned_.count};
}

int FieldDecoder::finish(ErrorRecord& error) {
    const SubbandLayout& layout = *layout_;
    // Decoded payloads that are not those the slice-by-slice decode finds, from a damaged
    // slice to a payload that ends elsewhere, decode again one slice after the other, which
    // finds the error exactly where it is.
    uint64_t decoded = planned_.decoded;
    if (planned_.bySlice || !planned_.intact()) {
        decoded = 0;
        const int code = readSlices(stream_, layout, step_, *core_, error, decoded, nullptr);
        if (code != kSuccess) {
            return code;
        }
    }
    // Bands the step needs but no slice filled (empty, or past the end of a shortened
    // stream) come out grey; a decoded band was cleared before its payload.
    for (int slice = 0; slice < kSlices; ++slice) {
        const Subband& band = layout[slice];
        if (band.minStep >= step_ && (decoded >> slice & 1) == 0) {
            const ptrdiff_t stride = strideOf(band.plane);
            int16_t* origin = plane(band.plane) + band.y * stride + band.x;
            for (int y = 0; y < band.height; ++y) {
                std::memset(origin + y * stride, 0,
                            sizeof(int16_t) * static_cast<size_t>(band.width));
            }
        }
    }
    for (int p = 0; p < kPlanes; ++p) {
        inverseTransform(plane(p), strideOf(p), layout, p, step_, core_->synthesis);
    }
    return kSuccess;
}

int FieldDecoder::decode(const uint8_t* bytes, size_t length, const SubbandLayout& layout, int step,
                         const FieldCodecCore& core, ErrorRecord& error) {
    const int code = begin(bytes, length, layout, step, core, error);
    if (code != kSuccess) {
        return code;
    }
    std::array<SlicePayload*, kSlices> order{};
    const std::span<SlicePayload> found = payloads();
    for (size_t i = 0; i < found.size(); ++i) {
        order[i] = &found[i];
    }
    decodeSlicePayloads({order.data(), found.size()}, core.unit);
    return finish(error);
}

bool FieldDecoder::PlannedPayloads::intact() const {
    for (size_t i = 0; i < count; ++i) {
        const SlicePayload& p = payloads[i];
        const bool endsAtSync =
            p.status == SliceStatus::Complete && (p.end + 31) / 32 == p.window.end;
        const bool lastSlice = i + 1 == count && lastSliceIncluded;
        const bool lastEnds =
            p.status == SliceStatus::Complete || p.status == SliceStatus::OutOfWords;
        if (!(lastSlice ? lastEnds : endsAtSync)) {
            return false;
        }
    }
    return true;
}

int FieldDecoder::readSlices(FieldStream& stream, const SubbandLayout& layout, int step,
                             const FieldCodecCore& core, ErrorRecord& error, uint64_t& decoded,
                             PlannedPayloads* planned) {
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
        const Subband& band = layout[slice];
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
        const Alphabet alphabet = luminance ? Alphabet::Luminance : Alphabet::Chrominance;
        decoded |= uint64_t{1} << slice;
        if (planned != nullptr) {
            // The payload is taken to end in front of the next sync word; intact() checks it.
            const FieldStream::Window window = stream.readableWindow();
            if (!last && window.stop != StreamStop::SyncInPayload) {
                return kFieldFailed;
            }
            planned->payloads[planned->count++] = {window,   stream.bitPosition(),        &table,
                                                   alphabet, static_cast<int16_t>(value), target};
            planned->lastSliceIncluded = last;
            stream.seekWord(window.end);
            continue;
        }
        const SliceStatus status = decodeSlicePayload(
            stream, table, alphabet, static_cast<int16_t>(value), core.unit, target);
        if (status == SliceStatus::OutOfWords && last) {
            return kSuccess;
        }
        if (status != SliceStatus::Complete) {
            return fail(static_cast<ErrorKind>(status), slice, stream.bitPosition() / 8);
        }
    }
    return kSuccess;
}

void FieldDecoder::place(const FieldPlacement& placement, const FieldCodecCore& core) const {
    const int offset = placement.standard525 ? 1 - info_.parity : info_.parity;
    const int16_t* y = plane(0);
    const int16_t* cb = plane(1);
    const int16_t* cr = plane(2);
    const size_t pixelBytes = static_cast<size_t>(placement.width) * 3;
    for (int i = placement.firstRow; i < placement.rows; ++i) {
        const int displayLine = placement.step == 0 ? 2 * i + offset : i;
        uint8_t* out =
            placement.output +
            static_cast<size_t>(placement.outputHeight - 1 - displayLine) * placement.rowBytes;
        core.convertRow(y + i * kLumaStride, cb + i * kChromaStride, cr + i * kChromaStride, out,
                        placement.width);
        std::memset(out + pixelBytes, 0, placement.rowBytes - pixelBytes);
    }
}

} // namespace fieldcodec
