#include "imaging/filter_stage.h"

#include <algorithm>
#include <cstring>

namespace {

struct KindEntry {
    FilterStage::Kernel kernel;
    bool normalise;
};

constexpr KindEntry kKinds[6] = {
    {{1, 1, 1, 1, 1, 1, 1, 1, 1}, true},          // blur
    {{1, 1, 1, 1, -8, 1, 1, 1, 1}, false},        // edges
    {{0, -1, 0, -1, 5, -1, 0, -1, 0}, false},     // highpass 1
    {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, false}, // highpass 2
    {{-1, 0, 1, -1, 1, 1, -1, 0, 1}, false},      // kind 4
    {{0, 0, 0, 0, 1, 0, 0, 0, 0}, false},         // no filter
};

constexpr int32_t kOne = 65536; // 1.0 in 16.16

// Everything one pass needs, prepared once per apply.
struct FilterPass {
    const uint8_t* source;
    uint8_t* destination;
    PixelLayout layout;
    FilterStage::Kernel kernel;
    bool normalise;
    int32_t norm;   // 16.16 reciprocal of the kernel sum (inner pixels)
    int32_t amount; // strength in 16.16, 0..65536

    // The kernels of the table keep |filtered| <= 9 x 255 (after normalisation too), so the
    // 16.16 products stay far inside 32 bits.
    uint8_t blend(int32_t filtered, uint8_t original) const {
        const int32_t mixed = filtered * amount + original * (kOne - amount);
        return static_cast<uint8_t>(std::clamp(mixed >> 16, 0, 255));
    }

    const uint8_t* sourceRow(int32_t y) const {
        return source + static_cast<ptrdiff_t>(y) * layout.bytesPerRow;
    }

    // A pixel at the edge of the picture: only the neighbours inside the picture count, and a
    // normalised kernel is divided by the sum of the entries that were used.
    void borderPixel(int32_t x, int32_t y) const {
        uint8_t* out = destination + static_cast<ptrdiff_t>(y) * layout.bytesPerRow + x * 3;
        for (int c = 0; c < 3; ++c) {
            int32_t sum = 0;
            int32_t weight = 0;
            for (int ky = 0; ky < 3; ++ky) {
                const int32_t ny = y + 1 - ky; // kernel row 0 is the row above: the next stored row
                if (ny < 0 || ny >= layout.height) {
                    continue;
                }
                const uint8_t* row = sourceRow(ny);
                for (int kx = 0; kx < 3; ++kx) {
                    const int32_t nx = x - 1 + kx;
                    if (nx < 0 || nx >= layout.width) {
                        continue;
                    }
                    const int32_t k = kernel[ky * 3 + kx];
                    sum += k * row[nx * 3 + c];
                    weight += k;
                }
            }
            if (normalise && weight != 0) {
                sum /= weight;
            }
            out[c] = blend(sum, sourceRow(y)[x * 3 + c]);
        }
    }

    // An inner row: every byte of pixels 1 .. width - 2 has all nine neighbours, so the loop
    // needs no bounds tests. The parameters are copied into locals first: the byte stores could
    // alias them, which would make the compiler reload them for every byte.
    template <bool Normalise> void innerRow(int32_t y) const {
        const uint8_t* above = sourceRow(y + 1);
        const uint8_t* mid = sourceRow(y);
        const uint8_t* below = sourceRow(y - 1);
        uint8_t* out = destination + static_cast<ptrdiff_t>(y) * layout.bytesPerRow;
        const int32_t k0 = kernel[0], k1 = kernel[1], k2 = kernel[2], k3 = kernel[3],
                      k4 = kernel[4], k5 = kernel[5], k6 = kernel[6], k7 = kernel[7],
                      k8 = kernel[8];
        const int32_t n = norm;
        const int32_t a = amount;
        const int32_t end = (layout.width - 1) * 3;
        for (int32_t i = 3; i < end; ++i) {
            int32_t sum = k0 * above[i - 3] + k1 * above[i] + k2 * above[i + 3] + k3 * mid[i - 3] +
                          k4 * mid[i] + k5 * mid[i + 3] + k6 * below[i - 3] + k7 * below[i] +
                          k8 * below[i + 3];
            if constexpr (Normalise) {
                sum = (sum * n) >> 16;
            }
            const int32_t mixed = sum * a + mid[i] * (kOne - a);
            out[i] = static_cast<uint8_t>(std::clamp(mixed >> 16, 0, 255));
        }
    }
};

} // namespace

void FilterStage::select(int kind, double strength) {
    if (kind < 0 || kind > NoFilter) {
        reset();
        return;
    }
    kind_ = kind;
    kernel_ = kKinds[kind].kernel;
    normalise_ = kKinds[kind].normalise;
    strength_ = strength >= 0.0 ? std::min(strength, 1.0) : 0.0; // also catches NaN
}

void FilterStage::apply(const uint8_t* source, uint8_t* destination,
                        const PixelLayout& layout) const {
    if (source == nullptr || destination == nullptr || !layout.isUsable()) {
        return;
    }
    int32_t sum = 0;
    for (int32_t k : kernel_) {
        sum += k;
    }
    // Strength is kept within 0.0..1.0, so the product fits; truncation as in 16.16 elsewhere.
    const FilterPass pass{source,
                          destination,
                          layout,
                          kernel_,
                          normalise_ && sum != 0,
                          sum != 0 ? (sum / 2 + kOne) / sum : kOne,
                          std::clamp(static_cast<int32_t>(strength_ * kOne), 0, kOne)};

    const int32_t width = layout.width;
    const int32_t height = layout.height;
    for (int32_t y = 0; y < height; ++y) {
        if (y == 0 || y == height - 1) {
            for (int32_t x = 0; x < width; ++x) {
                pass.borderPixel(x, y);
            }
        } else {
            pass.borderPixel(0, y);
            if (width > 1) {
                if (pass.normalise) {
                    pass.innerRow<true>(y);
                } else {
                    pass.innerRow<false>(y);
                }
                pass.borderPixel(width - 1, y);
            }
        }
        // Keep the padding of the destination equal to the source's, so that a replayed step
        // leaves exactly the bytes the live rendering left.
        const ptrdiff_t rowStart = static_cast<ptrdiff_t>(y) * layout.bytesPerRow;
        const size_t used = static_cast<size_t>(width) * 3;
        std::memcpy(destination + rowStart + used, source + rowStart + used,
                    static_cast<size_t>(layout.bytesPerRow) - used);
    }
}
