#include "decode/field_codec_core.h"

#include "decode/simd_kernels.h"
#include "platform/cpu_features.h"

#include <atomic>
#include <cstdlib>

namespace fieldcodec {

namespace {

const FieldCodecCore kPlain{CoreKind::Plain,
                            "plain",
                            SampleUnit::ThirtySeconds,
                            {synthesizeColumnsPlain, synthesizeRowsPlain},
                            convertRowFloat};

// The SIMD core's arithmetic with the scalar functions, for processors without SSE2.
const FieldCodecCore kSimdScalar{CoreKind::Simd,
                                 "simd",
                                 SampleUnit::SixtyFourths,
                                 {synthesizeColumnsPlain, synthesizeRowsPlain},
                                 convertRowInteger};

#if VIDORIA_HAVE_SSE2
const FieldCodecCore kSimdSse2{CoreKind::Simd,
                               "simd",
                               SampleUnit::SixtyFourths,
                               {synthesizeColumnsSse2, synthesizeRowsSse2},
                               convertRowIntegerSse2};
#endif

#if VIDORIA_HAVE_AVX2
const FieldCodecCore kSimdAvx2{CoreKind::Simd,
                               "simd",
                               SampleUnit::SixtyFourths,
                               {synthesizeColumnsAvx2, synthesizeRowsAvx2},
                               convertRowIntegerAvx2};
#endif

const FieldCodecCore* chooseAtStart() {
    if (const char* value = std::getenv("VIDORIA_CORE")) {
        if (const auto kind = parseCoreKind(value)) {
            return *kind == CoreKind::Plain ? &plainCore() : &simdCore();
        }
    }
    return platform::cpuHasSse2() ? &simdCore() : &plainCore();
}

std::atomic<const FieldCodecCore*>& activeSlot() {
    static std::atomic<const FieldCodecCore*> slot{chooseAtStart()};
    return slot;
}

} // namespace

const FieldCodecCore& plainCore() {
    return kPlain;
}

const FieldCodecCore& simdCore() {
#if VIDORIA_HAVE_AVX2
    if (platform::cpuHasAvx2()) {
        return kSimdAvx2;
    }
#endif
#if VIDORIA_HAVE_SSE2
    if (platform::cpuHasSse2()) {
        return kSimdSse2;
    }
#endif
    return kSimdScalar;
}

const FieldCodecCore& activeCore() {
    return *activeSlot().load(std::memory_order_relaxed);
}

void forceFieldCodecCore(CoreKind kind) {
    activeSlot().store(kind == CoreKind::Plain ? &plainCore() : &simdCore(),
                       std::memory_order_relaxed);
}

std::optional<CoreKind> parseCoreKind(std::string_view text) {
    if (text == "plain") {
        return CoreKind::Plain;
    }
    if (text == "simd") {
        return CoreKind::Simd;
    }
    return std::nullopt;
}

} // namespace fieldcodec
