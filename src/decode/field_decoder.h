// One field of the field codec: its header, its 42 slices into three sample planes, the
// inverse transform, and the conversion of the planes into rows of the output picture. Each
// decoder owns its planes, so that the two fields of a picture can decode side by side.
#pragma once

#include "decode/field_codec_core.h"
#include "decode/field_stream.h"
#include "decode/slice_decoder.h"
#include "decode/subband_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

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

// Field header fields that the codec keeps.
struct FieldInfo {
    int parity = 0;
    std::array<uint8_t, 14> extra{};
};

// Where the rows of a field go.
struct FieldPlacement {
    uint8_t* output;
    size_t rowBytes;  // distance between output rows
    int outputHeight; // rows of the output picture
    int width;        // pixels per row
    int rows;         // field lines firstRow .. rows - 1 are converted
    int step;         // 0: lines by parity, else consecutive rows
    bool standard525;
    int firstRow = 0;
};

class FieldDecoder {
public:
    // Allocates the planes (once, cleared); false when memory is short.
    bool allocate();

    // Decodes one field stream into the planes with the layout of its standard; returns an
    // error code and fills the error record on failure. Only the bands the step needs are
    // written: decoded ones by their slices, the others cleared. The same as begin, decoding
    // the payloads, and finish.
    int decode(const uint8_t* bytes, size_t length, const SubbandLayout& layout, int step,
               const FieldCodecCore& core, ErrorRecord& error);

    // A decode in three parts, so that the payloads of two fields can be shared out: begin
    // reads the header (kNoField and the error record when it is rejected) and finds the
    // payloads; payloads() lists them, to be decoded by decodeSlicePayloads in any grouping;
    // finish checks them, reads the field slice by slice where they are not what that finds,
    // and undoes the transform. The stream must stay readable until finish returns.
    int begin(const uint8_t* bytes, size_t length, const SubbandLayout& layout, int step,
              const FieldCodecCore& core, ErrorRecord& error);
    std::span<SlicePayload> payloads();
    int finish(ErrorRecord& error);

    // The header of the field decoded last; valid once decode got past the header.
    const FieldInfo& info() const { return info_; }

    // Converts the planes into the output rows: at step 0 onto the display lines of the field's
    // parity, else onto consecutive rows, bottom row first; pads each row to rowBytes with black.
    void place(const FieldPlacement& placement, const FieldCodecCore& core) const;

private:
    // The payloads of a field found ahead of decoding them, and whether the last is the
    // field's last slice (which may end anywhere).
    struct PlannedPayloads {
        std::array<SlicePayload, kSlices> payloads{};
        size_t count = 0;
        bool lastSliceIncluded = false;
        uint64_t decoded = 0; // the slices whose bands the payloads fill
        bool bySlice = false; // the walk met something else: read slice by slice
        // Whether the decoded payloads are those the slice-by-slice decode finds: each
        // complete, right in front of the sync word the next slice was taken to start at.
        bool intact() const;
    };

    // Walks the slices the step needs; `decoded` gets a bit for each slice number whose band
    // its payload fills. Without `planned` each payload is decoded on the way; with it, the
    // payloads are only collected, each taken to end in front of the next sync word, and any
    // error returns at once without an error record.
    int readSlices(FieldStream& stream, const SubbandLayout& layout, int step,
                   const FieldCodecCore& core, ErrorRecord& error, uint64_t& decoded,
                   PlannedPayloads* planned);
    int16_t* plane(int index) const;

    FieldInfo info_;
    std::unique_ptr<int16_t[]> samples_;
    int16_t* origin_ = nullptr; // the first plane, on a cache line inside samples_
    // The decode between begin and finish.
    FieldStream stream_{nullptr, 0}; // positioned after the header
    const SubbandLayout* layout_ = nullptr;
    int step_ = 0;
    const FieldCodecCore* core_ = nullptr;
    PlannedPayloads planned_;
};

} // namespace fieldcodec
