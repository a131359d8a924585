#include "imaging/tone_stage.h"

#include <cmath>
#include <cstddef>

namespace {

// Scales a level in 0..1 (or beyond) to a byte. The saturation is done in double precision so
// that no value, however large, infinite or not a number, reaches an integer conversion.
uint8_t toByte(double y) {
    const double v = y * 255.999;
    if (!(v > 0.0)) { // negative, zero or not a number
        return 0;
    }
    if (v >= 255.0) {
        return 255;
    }
    return static_cast<uint8_t>(v); // truncates towards zero
}

} // namespace

void ToneStage::setValues(double brightness, double contrast, double gamma) {
    brightness_ = brightness;
    contrast_ = contrast;
    gamma_ = gamma;
}

bool ToneStage::isActive() const {
    return brightness_ != 0.0 || contrast_ != 0.0 || gamma_ != 0.0;
}

ToneStage::Table ToneStage::table() const {
    Table table{};
    for (int i = 0; i < 256; ++i) {
        const double x = (i * 0.00392156862745098 + brightness_ - 0.5) * (contrast_ + 1.0) + 0.5;
        // x = 0 gives black, x < 0 has no real power, and a gamma of -1 no finite exponent.
        if (!(x > 0.0) || gamma_ + 1.0 == 0.0) {
            table[i] = 0;
            continue;
        }
        table[i] = toByte(std::exp2(std::log2(x) / (gamma_ + 1.0)));
    }
    return table;
}

void ToneStage::apply(const uint8_t* source, uint8_t* destination,
                      const PixelLayout& layout) const {
    if (source == nullptr || destination == nullptr || !layout.isUsable()) {
        return;
    }
    const Table levels = table();
    const size_t count = layout.bufferBytes();
    for (size_t i = 0; i < count; ++i) {
        destination[i] = levels[source[i]];
    }
}
