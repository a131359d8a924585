// The field codec: decodes one or two field streams of a picture into blue-green-red rows,
// bottom row first. At scale step 0 the fields are interleaved by their parity (a lone field
// is line-doubled); at steps 1 to 3 the first field alone gives a picture of 1/2^step size.
//
// Two fields decode side by side, the second on a persistent helper thread, each into its own
// planes; they are converted into the picture only once both are known, so that a failing
// first field leaves the whole picture and a failing second field the first field's lines,
// line-doubled as a lone field is (when line doubling is on).
// VIDORIA_DECODE_THREADS=1 in the environment, or setDecodeThreads(1), keeps them on one thread,
// where the slice payloads of both fields are decoded together, two at a time.
#pragma once

#include "decode/field_codec_core.h"
#include "decode/field_decoder.h"
#include "decode/helper_thread.h"
#include "decode/subband_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fieldcodec {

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

// Threads that decode the two fields of a picture: 1 or 2 (the default).
int decodeThreads();
void setDecodeThreads(int threads);

class FieldCodec {
public:
    FieldCodec();

    // Allocates the planes (once); false when memory is short.
    bool allocate();

    // Decodes with the given core. True when errorCode is kSuccess. A first field that fails
    // leaves the output untouched (outputWidth stays 0); a failing second field leaves the
    // first field's lines, line-doubled when lineDoubling is on, as a lone field.
    bool decode(FieldCodecParams& params, const FieldCodecCore& core);

    // The last field whose header was accepted (for inspection).
    const FieldInfo& lastField() const { return last_->info(); }

private:
    struct SecondFieldJob;
    struct BothFieldsPlacement;

    // Places the second field once it is decoded, beside or over the first; with a failed
    // second field only the first field's lines are placed.
    bool finishSecondField(FieldCodecParams& params, const FieldCodecCore& core,
                           SecondFieldJob& second, const FieldPlacement& firstPlacement,
                           bool concurrent, int fieldRows);

    // The lines of the other parity than the first field's, at step 0 with line doubling on.
    void doubleFirstField(const FieldCodecParams& params, bool standard525) const;

    // Decodes the first field on the calling thread; with `second`, the second field's
    // header is read and its payloads decoded along with the first field's (it is finished
    // later, after the first field is placed).
    int decodeFirstOnThisThread(FieldCodecParams& params, const SubbandLayout& layout,
                                const FieldCodecCore& core, SecondFieldJob* second);

    SubbandLayout layout625_;
    SubbandLayout layout525_;
    FieldDecoder first_;
    FieldDecoder second_;
    const FieldDecoder* last_ = &first_;
    HelperThread helper_;
    std::array<SlicePayload*, 2 * kSlices> payloadList_{};
};

} // namespace fieldcodec
