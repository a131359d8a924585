// The field codec: decodes one or two field streams of a picture into blue-green-red rows,
// bottom row first. At scale step 0 the fields are interleaved by their parity (a lone field
// is line-doubled); at steps 1 to 3 the first field alone gives a picture of 1/2^step size.
#pragma once

#include "decode/field_codec_core.h"
#include "decode/field_stream.h"
#include "decode/subband_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace fieldcodec {

// Error kinds of the error record.
enum class ErrorKind : int {
    None = 0,
    SyncInPayload = 2,
    MissingSync = 3,
    OutOfWords = 4,
    InvalidSymbol = 5,
    BadSliceType = 6,
    BadFieldHeader = 7,
};

struct ErrorRecord {
    ErrorKind kind = ErrorKind::None;
    int slice = 0;    // slice number
    int position = 0; // byte position in the field stream
};

// Error codes of a decode.
inline constexpr int kSuccess = 0;
inline constexpr int kFieldFailed = 4; // a slice failed (error record)
inline constexpr int kNoField = 6;     // missing stream, rejected header or frame

inline constexpr int kFrameWidth = 720;
inline constexpr int kFrameHeight625 = 576;
inline constexpr int kFrameHeight525 = 486;

struct FieldCodecParams {
    int frameHeight = kFrameHeight625; // 576 (625-line) or 486 (525-line)
    int step = 0;                      // 0..3
    const uint8_t* firstField = nullptr;
    size_t firstLength = 0;
    const uint8_t* secondField = nullptr; // none when null
    size_t secondLength = 0;
    uint8_t* output = nullptr;
    size_t outputCapacity = 0;
    bool lineDoubling = true; // a lone field at step 0 fills the other lines with copies

    // Results, set when the first field decoded: rows hold outputWidth pixels and are
    // rowLength pixels apart (a multiple of 4; the padding pixels are black).
    int outputWidth = 0;
    int outputHeight = 0;
    int rowLength = 0;
    ErrorRecord error;
    int errorCode = kSuccess;
};

// Field header fields that the codec keeps.
struct FieldInfo {
    int parity = 0;
    std::array<uint8_t, 14> extra{};
};

// Holds the sample planes, allocated once and reused for every picture.
class FieldCodec {
public:
    FieldCodec();

    // Allocates the planes (once); false when memory is short.
    bool allocate();

    // Decodes with the given core. True when errorCode is kSuccess. A first field that fails
    // leaves the output untouched; a failing second field leaves the first field's lines.
    bool decode(FieldCodecParams& params, const FieldCodecCore& core);

    // The last field decoded (for inspection).
    const FieldInfo& lastField() const { return field_; }

private:
    // Decodes one field stream into the planes; returns an error code.
    int decodeField(const uint8_t* bytes, size_t length, int step, const FieldCodecCore& core,
                    ErrorRecord& error);
    int readSlices(FieldStream& stream, int step, const FieldCodecCore& core, ErrorRecord& error);
    // Writes the planes' rows into the output: at step 0 on the display lines of the field's
    // parity, else on consecutive rows.
    void placeField(const FieldCodecParams& params, const FieldCodecCore& core, bool standard525,
                    int width, int rows);
    int16_t* plane(int index);

    SubbandLayout layout625_;
    SubbandLayout layout525_;
    const SubbandLayout* layout_ = &layout625_;
    FieldInfo field_;
    std::unique_ptr<int16_t[]> samples_;
};

} // namespace fieldcodec
