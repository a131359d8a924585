/*
 * Selects the function table the field codec runs with, from the processor's abilities, two
 * environment variables and the setters. The tables stay constant once built; two atomics hold the
 * active kind and the level mask, and activeCore consults them on every call. A change therefore
 * shows at the next call, while a reference already handed out keeps its table.
 */
#include "decode/field_codec_core.h"

#include "decode/simd_kernels.h"
#include "platform/cpu_features.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace fieldcodec {

namespace {

// The unit and convertRow must agree: convertRowFloat expects 1/32 samples, convertRowInteger
// 1/64.
const FieldCodecCore kPlain{CoreKind::Plain,
                            "plain",
                            SampleUnit::ThirtySeconds,
                            {synthesizeColumnsPlain, synthesizeRowsPlain},
                            convertRowFloat};

// The SIMD core's table for a set of levels: the scalar functions, then each level's kernels.
FieldCodecCore makeSimdCore(unsigned levels) {
    FieldCodecCore core{CoreKind::Simd,
                        "scalar",
                        SampleUnit::SixtyFourths,
                        {synthesizeColumnsPlain, synthesizeRowsPlain},
                        convertRowInteger};
#if VIDORIA_SIMD_X86
    if ((levels & kSimdSse2) == 0) {
        return core;
    }
    // SSE2 goes first, so that the AVX2 step can replace its entries and a kernel without an AVX2
    // form keeps the earlier one.
    overrideWithSse2(core);
    if ((levels & kSimdAvx2) == 0) {
        return core;
    }
    overrideWithAvx2(core);
#else
    (void)levels;
#endif
    return core;
}

unsigned maskFromEnvironment() {
    const char* value = std::getenv("VIDORIA_SIMD_MASK");
    if (value == nullptr || *value == '\0') {
        return kSimdAll;
    }
    char* end = nullptr;
    // Base 0 also accepts hexadecimal, so "0x1" gives 1. "4" has no known bit and gives 0, the
    // scalar level; "3a" is not wholly a number and lifts the limit.
    const unsigned long mask = std::strtoul(value, &end, 0);
    return *end == '\0' ? static_cast<unsigned>(mask) & kSimdAll : kSimdAll;
}

std::atomic<unsigned>& maskSlot() {
    static std::atomic<unsigned> mask{maskFromEnvironment()};
    return mask;
}

CoreKind chooseAtStart() {
    // Text that parseCoreKind does not know, including "SIMD" in capitals, falls through to the
    // processor test.
    if (const char* value = std::getenv("VIDORIA_CORE")) {
        if (const auto kind = parseCoreKind(value)) {
            return *kind;
        }
    }
    return platform::cpuHasSse2() ? CoreKind::Simd : CoreKind::Plain;
}

std::atomic<CoreKind>& activeSlot() {
    static std::atomic<CoreKind> slot{chooseAtStart()};
    return slot;
}

} // namespace

unsigned simdLevelsAvailable() {
    unsigned levels = 0;
#if VIDORIA_SIMD_X86
    if (platform::cpuHasSse2()) {
        levels |= kSimdSse2;
        if (platform::cpuHasAvx2()) {
            levels |= kSimdAvx2;
        }
    }
#endif
    return levels;
}

void setSimdMask(unsigned mask) {
    maskSlot().store(mask & kSimdAll, std::memory_order_relaxed);
}

const FieldCodecCore& plainCore() {
    return kPlain;
}

const FieldCodecCore& simdCore() {
    // The index is the level mask itself, so entry 3 has both SSE2 and AVX2.
    static const std::array<FieldCodecCore, 4> cores = {makeSimdCore(0), makeSimdCore(1),
                                                        makeSimdCore(2), makeSimdCore(3)};
    unsigned levels = simdLevelsAvailable() & maskSlot().load(std::memory_order_relaxed);
    // With a mask of 2, AVX2 remains without the SSE2 it builds on, so the choice drops to the
    // scalar table.
    if ((levels & kSimdSse2) == 0) {
        levels = 0;
    }
    return cores[levels];
}

const FieldCodecCore& activeCore() {
    return activeSlot().load(std::memory_order_relaxed) == CoreKind::Plain ? plainCore()
                                                                           : simdCore();
}

void forceFieldCodecCore(CoreKind kind) {
    activeSlot().store(kind, std::memory_order_relaxed);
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
