// The two field codec cores behind one function table: the plain core (1/32 samples, float
// colour conversion) and the SIMD core (1/64 samples, integer colour conversion with
// saturation; SSE2 on x86-64, the plain functions elsewhere). The active core is chosen once,
// at first use: VIDORIA_CORE=plain|simd in the environment, else SIMD where the processor
// has it. forceFieldCodecCore overrides the choice for tests and the command line.
#pragma once

#include "decode/colour_conversion.h"
#include "decode/slice_decoder.h"
#include "decode/wavelet.h"

#include <optional>
#include <string_view>

namespace fieldcodec {

enum class CoreKind { Plain, Simd };

struct FieldCodecCore {
    CoreKind kind;
    const char* name; // "plain" or "simd"
    SampleUnit unit;
    SynthesisFunctions synthesis;
    ConvertRow convertRow;
};

const FieldCodecCore& plainCore();
// The SIMD core of this processor; it has the SIMD core's arithmetic on every processor.
const FieldCodecCore& simdCore();

// The core used by FieldCodecDecoder.
const FieldCodecCore& activeCore();
void forceFieldCodecCore(CoreKind kind);

// "plain" or "simd"; nothing for any other text.
std::optional<CoreKind> parseCoreKind(std::string_view text);

} // namespace fieldcodec
