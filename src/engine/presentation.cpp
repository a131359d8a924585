// Presentation: the shown picture, or the idle screen, stretched over the video window's
// client area, and the window sized to the picture.
#include "base/gradient.h"
#include "engine/player.h"
#include "engine/word_layout.h"
#include "platform/stretch.h"

#include <algorithm>

namespace {

constexpr uint32_t kTopLeft = 0x101040;
constexpr uint32_t kTopRight = 0x603060;
constexpr uint32_t kBottomLeft = 0xFFF0C0;
constexpr uint32_t kBottomRight = 0xD0C0FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr int kShadowOffset = 2;

// Sets the size only; the other header fields keep their defaults.
platform::BitmapInfoHeader bitmapHeader(int32_t width, int32_t height) {
    platform::BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    return header;
}

} // namespace

// Draws nothing without a window, a client area or a drawing context. The mutex is recursive, so
// resizeToPicture can call this while holding it.
void CPlayer::present() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    platform::Rect client;
    if (videoWindow_ == nullptr || !videoWindow_->clientRect(client)) {
        return;
    }
    const std::unique_ptr<platform::DrawingContext> context = videoWindow_->drawingContext();
    if (!context) {
        return;
    }
    if (!reader_.hasPicture()) {
        drawIdleScreen(*context, client);
        return;
    }
    const RgbImage& picture = reader_.shownPicture();
    // The bitmap header below is given rowLength, not width, so rows longer than the visible
    // picture are stepped over correctly; this rectangle keeps the extra pixels out of view.
    const platform::Rect source = visibleRegion({0, 0, picture.width, picture.height});
    const platform::StretchMode old =
        context->setStretchMode(platform::StretchMode::ColourOnColour);
    // Rows are stored bottom row first, so the source y counts from the bottom; zoom is only
    // the source area, the picture is never copied.
    context->stretchBits({client.left, client.top, client.width(), client.height()},
                         {source.left, source.top, source.width(), source.height()},
                         bitmapHeader(picture.rowLength, picture.height), picture.pixels,
                         static_cast<size_t>(picture.bytesPerRow()) * picture.height);
    context->setStretchMode(old);
}

// Composes gradient, logo and text in idleBuffer_, then stretches the result over the client area
// in one call, so the window never shows a half-drawn screen.
void CPlayer::drawIdleScreen(platform::DrawingContext& context, const platform::Rect& client) {
    const char* status = reader_.statusText();
    // A null status counts as empty text and yields no words.
    const std::vector<PlacedWord> words =
        layoutWords(status != nullptr ? status : "", client.width(),
                    [this](std::string_view text) { return canvas_.measureText(font_, text, 0); });

    // At most kIdleWidth by kIdleHeight pixels are composed; a larger window gets them stretched.
    const int width = std::min(client.width(), kIdleWidth);
    const int height = std::min(client.height(), kIdleHeight);
    if (width <= 0 || height <= 0) {
        return;
    }
    // The byte count for the full idle size, even when a smaller area is drawn.
    const auto bytes = static_cast<size_t>(platform::dibStride(kIdleWidth, 24)) * kIdleHeight;
    fillGradient(idleBuffer_.get(), bytes, width, height, width, 4, kTopLeft, kTopRight,
                 kBottomLeft, kBottomRight, false);
    canvas_.retarget(width, height, width, {idleBuffer_.get(), bytes}, 4, false);
    // The logo is optional and is centred in the composed area, not in the window.
    if (logo_ != nullptr) {
        canvas_.drawMaskBitmap(logo_, (width - canvas_.maskWidth(logo_)) / 2,
                               (height - canvas_.maskHeight(logo_)) / 2, kWhite);
    }
    // Each word is drawn in black 2 pixels right and down, then in white over it; the other order
    // would put the shadow on top.
    for (const PlacedWord& word : words) {
        canvas_.drawText(font_, word.x + kShadowOffset, word.y + kShadowOffset, 0, kBlack,
                         word.text);
        canvas_.drawText(font_, word.x, word.y, 0, kWhite, word.text);
    }
    // The buffer's first row is the top row: drawn upside down onto the window.
    context.stretchBits({0, client.height() - 1, client.width(), -client.height()},
                        {0, 0, width, height}, bitmapHeader(width, height), idleBuffer_.get(),
                        bytes);
}

void CPlayer::resizeToPicture() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    if (!reader_.hasPicture() || videoWindow_ == nullptr) {
        return;
    }
    // Zoom is dropped so that the resized window shows the whole picture.
    zoom_ = Zoom{};
    const RgbImage& picture = reader_.shownPicture();
    // A field picture is shown at twice its height: 704 by 288 gives a client area of 704 by 576.
    const bool field = (picture.formatFlags & RgbImage::FieldPicture) != 0;
    videoWindow_->resizeClient(picture.width, field ? picture.height * 2 : picture.height);
    present();
}
