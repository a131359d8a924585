/*
 * Turns pictures grey using three 16.16 weights that both setters keep within 256.0 either way.
 * setWeights derives them from any three proportions through toFixed, while setFixedWeights takes
 * them ready-made and only limits them. apply then reads the weights without changing them, so one
 * stage can be applied to many buffers.
 */
#include "imaging/grey_stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Largest magnitude of a scaled weight: 256.0 in 16.16. Far beyond any useful mix, and small
// enough that a weighted sum of three bytes cannot overflow.
constexpr double kWeightLimit = 256.0 * 65536.0;

// With weights 1, 1 and 2 the sum is 4, so they become 16384, 16384 and 32768. On failure fixed is
// left untouched.
bool toFixed(double weight, double sum, int32_t& fixed) {
    const double scaled = std::trunc(weight / sum * 65536.0);
    if (!(std::fabs(scaled) <= kWeightLimit)) { // also rejects infinities and NaN
        return false;
    }
    fixed = static_cast<int32_t>(scaled);
    return true;
}

} // namespace

void GreyStage::reset() {
    red_ = kNeutralRed;
    green_ = kNeutralGreen;
    blue_ = kNeutralBlue;
}

void GreyStage::setFixedWeights(int32_t red, int32_t green, int32_t blue) {
    const auto limit = static_cast<int32_t>(kWeightLimit);
    red_ = std::clamp(red, -limit, limit);
    green_ = std::clamp(green, -limit, limit);
    blue_ = std::clamp(blue, -limit, limit);
}

void GreyStage::setWeights(double red, double green, double blue) {
    const double sum = red + green + blue;
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    // A sum that is NaN passes the comparison with 0.0 but is then refused by toFixed. The results
    // stay in locals until all three have succeeded, so the stage never holds a mix of old and new
    // weights.
    if (sum == 0.0 || !toFixed(red, sum, r) || !toFixed(green, sum, g) || !toFixed(blue, sum, b)) {
        reset();
        return;
    }
    red_ = r;
    green_ = g;
    blue_ = b;
}

void GreyStage::apply(const uint8_t* source, uint8_t* destination,
                      const PixelLayout& layout) const {
    if (source == nullptr || destination == nullptr || !layout.isUsable()) {
        return;
    }
    const size_t used = static_cast<size_t>(layout.width) * 3;
    for (int32_t y = 0; y < layout.height; ++y) {
        const ptrdiff_t rowStart = static_cast<ptrdiff_t>(y) * layout.bytesPerRow;
        const uint8_t* in = source + rowStart;
        uint8_t* out = destination + rowStart;
        for (size_t i = 0; i < used; i += 3) {
            // Pixels are blue, green, red.
            const int64_t level = static_cast<int64_t>(in[i + 2]) * red_ +
                                  static_cast<int64_t>(in[i + 1]) * green_ +
                                  static_cast<int64_t>(in[i]) * blue_;
            // The limit comes before the narrowing, which would otherwise wrap: a level of 300
            // would become 44. All three bytes are read before the first is written, which is what
            // allows working in place.
            const auto v = static_cast<uint8_t>(std::clamp<int64_t>(level >> 16, 0, 255));
            out[i] = v;
            out[i + 1] = v;
            out[i + 2] = v;
        }
        // In place the padding is already there, and memcpy must not be given overlapping ranges.
        if (source != destination) {
            std::memcpy(out + used, in + used, static_cast<size_t>(layout.bytesPerRow) - used);
        }
    }
}
