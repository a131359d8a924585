#include "video/burn_in.h"

#include "platform/resources.h"

namespace video {

namespace {

constexpr uint32_t kText = 0xFFFFFF;
constexpr uint32_t kBand = 0x000000;
constexpr int kMargin = 4;

} // namespace

BurnIn::BurnIn() : dummy_(4) {
    // The canvas needs a surface before it loads fonts; the real one is set for each frame.
    canvas_.createSurface(1, 1, 1, dummy_, 24, 0xFF0000, 0x00FF00, 0x0000FF, false, 0);
    font_ = canvas_.loadFont(platform::findFont("arial12"));
}

void BurnIn::draw(uint8_t* pixels, int width, int height, std::string_view text) {
    const size_t bytes = static_cast<size_t>(width) * 3 * static_cast<size_t>(height);
    if (font_ == nullptr || text.empty() ||
        !canvas_.retarget(width, height, width, {pixels, bytes}, 0, false)) {
        return;
    }
    const TextSize size = canvas_.measureText(font_, text, 0);
    const int top = height - size.height - 2 * kMargin;
    canvas_.fillRect(0, top, size.width + 2 * kMargin - 1, height - 1, kBand);
    canvas_.drawText(font_, kMargin, top + kMargin, 0, kText, text);
}

} // namespace video
