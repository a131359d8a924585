// The two field codec cores behind one function table: the plain core (1/32 samples, float
// colour conversion) and the SIMD core (1/64 samples, integer colour conversion with
// saturation).
//
// The SIMD core's table is filled from the scalar functions of its arithmetic and then, kernel
// by kernel, overridden by the SSE2 and then the AVX2 forms the processor can run. A mask can
// hold it to a lower level: VIDORIA_SIMD_MASK in the environment (0 scalar, 1 up to SSE2, 3 up
// to AVX2), or setSimdMask for tests. Levels build on each other: AVX2 needs the SSE2 bit.
//
// The active core is chosen once, at first use: VIDORIA_CORE=plain|simd in the environment,
// else SIMD where the processor has SSE2. forceFieldCodecCore overrides the choice for tests and
// the command line.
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
    const char* name; // "plain", or the SIMD level: "scalar", "sse2", "avx2"
    SampleUnit unit;
    SynthesisFunctions synthesis;
    ConvertRow convertRow;
};

// Instruction set levels of the SIMD core, as bits of a mask.
inline constexpr unsigned kSimdSse2 = 1;
inline constexpr unsigned kSimdAvx2 = 2;
inline constexpr unsigned kSimdAll = kSimdSse2 | kSimdAvx2;

// The levels this build has and this processor runs, before the mask.
unsigned simdLevelsAvailable();
// Limits the SIMD core to the levels of the mask (kSimdAll lifts the limit).
void setSimdMask(unsigned mask);

const FieldCodecCore& plainCore();
// The SIMD core at the levels available and allowed by the mask; the same arithmetic at every
// level.
const FieldCodecCore& simdCore();

// The core used by FieldCodecDecoder.
const FieldCodecCore& activeCore();
void forceFieldCodecCore(CoreKind kind);

// "plain" or "simd"; nothing for any other text.
std::optional<CoreKind> parseCoreKind(std::string_view text);

} // namespace fieldcodec
