// Feeds arbitrary bytes to FieldCodecDecoder::decode. The first byte chooses the core (bit 0),
// the header type 119 or 375 (bit 1), the scale step (bits 2 and 3) and what the other bytes
// are (bits 4 and 5): a whole picture (one or two records, header included), or a field
// stream wrapped in a record of a typed header, alone or as both fields of a two-record
// picture. One decoder serves every run, as in the viewer.
#include "fuzz_target.h"

#include "base/bytes.h"
#include "decode/field_codec_core.h"
#include "decode/field_codec_decoder.h"
#include "header/picture_header.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Larger inputs only add slices that the decoder skips or cuts; they would slow every run.
constexpr size_t kMaxInput = 128 * 1024;

FieldCodecDecoder& decoder() {
    static FieldCodecDecoder instance;
    static const bool ready = instance.init();
    if (!ready) {
        __builtin_trap();
    }
    return instance;
}

void appendRecord(std::vector<uint8_t>& out, const uint8_t* stream, size_t length, uint16_t type) {
    const size_t start = out.size();
    out.resize(start + 516 + length);
    writeLe16(&out[start + 38], type);
    writeLe32(&out[start + 512], static_cast<uint32_t>(length));
    if (length > 0) {
        std::memcpy(&out[start + 516], stream, length);
    }
}

void decode(const std::vector<uint8_t>& picture, int step) {
    CompressedPicture input;
    if (input.bytes.append(picture.data(), picture.size()) < 0) {
        return;
    }
    input.valid = true;
    PictureHeader header;
    header.parse(input.data(), input.length());
    FieldCodecDecoder& d = decoder();
    d.setOutputSize(step, 0, 0);
    if (!d.decode(input, header)) {
        __builtin_trap(); // decode reports true in every case
    }
    // The exposed window must lie inside the buffer.
    const uint8_t* first = d.pixels();
    const size_t span = (static_cast<size_t>(d.height() - 1) * d.rowLength() + d.width()) * 3;
    const uint8_t* base = d.PictureDecoder::pixels();
    if (d.width() > d.rowLength() || first < base || first + span > base + 768 * 576 * 3) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMaxInput) {
        return 0;
    }
    const uint8_t selector = data[0];
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    fieldcodec::forceFieldCodecCore(selector & 1 ? fieldcodec::CoreKind::Simd
                                                 : fieldcodec::CoreKind::Plain);
    const uint16_t type = selector & 2 ? 375 : 119;
    const int step = selector >> 2 & 3;
    std::vector<uint8_t> picture;
    switch (selector >> 4 & 3) {
    case 1:
        appendRecord(picture, payload, length, type);
        break;
    case 2: {
        // The second record must hold more than 1028 bytes to count as one.
        std::vector<uint8_t> second(payload, payload + length);
        second.resize(length > 1029 ? length : 1029);
        appendRecord(picture, payload, length, type);
        appendRecord(picture, second.data(), second.size(), type);
        break;
    }
    default:
        picture.assign(payload, payload + length);
    }
    decode(picture, step);
    return 0;
}
