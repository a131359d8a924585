// Feeds arbitrary bytes to FieldCodecDecoder::decode at every scale step: once as a whole
// picture (one or two records, header included), and once as a field stream wrapped in a
// record of a typed header, alone and as both fields of a two-record picture.
#include "fuzz_target.h"

#include "base/bytes.h"
#include "decode/field_codec_core.h"
#include "decode/field_codec_decoder.h"
#include "header/picture_header.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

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

void decodeAtEveryStep(const std::vector<uint8_t>& picture) {
    CompressedPicture input;
    if (input.bytes.append(picture.data(), picture.size()) < 0) {
        return;
    }
    input.valid = true;
    PictureHeader header;
    header.parse(input.data(), input.length());
    auto& d = decoder();
    for (int step = 0; step < 4; ++step) {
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
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t selector = size > 0 ? data[0] : 0;
    fieldcodec::forceFieldCodecCore(selector & 1 ? fieldcodec::CoreKind::Simd
                                                 : fieldcodec::CoreKind::Plain);
    decodeAtEveryStep(std::vector<uint8_t>(data, data + size));

    const uint16_t type = selector & 2 ? 375 : 119;
    std::vector<uint8_t> single;
    appendRecord(single, data, size, type);
    decodeAtEveryStep(single);

    // The second record must hold more than 1028 bytes to count as one.
    std::vector<uint8_t> second(data, data + size);
    second.resize(size > 1029 ? size : 1029);
    std::vector<uint8_t> pair;
    appendRecord(pair, data, size, type);
    appendRecord(pair, second.data(), second.size(), type);
    decodeAtEveryStep(pair);
    return 0;
}
