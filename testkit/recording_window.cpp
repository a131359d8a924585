/*
 * Stands in for a real window: posted messages collect in a list and drawing goes into a pixel
 * buffer. One mutex guards messages, picture, draw count and last mode, so posting, drawing and
 * inspecting may happen on different threads. The observer is outside that lock, which is why it
 * has to be set before posting starts.
 */
#include "testkit/recording_window.h"

#include "platform/stretch.h"

#include <utility>

namespace testkit {

uint32_t ClientPicture::colourAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 3;
    // Stored bytes 10, 20, 30 (blue, green, red) give 0x1E140A. Positions outside the picture
    // return 0, the same as black.
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// Draws into the window's client picture under the window's lock.
class RecordingWindow::Context : public DrawingContext {
public:
    // Holds a reference, so the window must outlive its contexts.
    explicit Context(RecordingWindow& window) : window_(window) {}

    StretchMode setStretchMode(StretchMode mode) override {
        const StretchMode old = mode_;
        // Stays local to this context; the window learns the mode only from a stretch that
        // succeeds.
        mode_ = mode;
        return old;
    }

    bool stretchBits(const platform::StretchArea& destination, const platform::StretchArea& source,
                     const platform::BitmapInfoHeader& header, const uint8_t* bits,
                     size_t byteCount) override {
        // Held through the whole stretch, so a resize cannot reallocate the pixels that the target
        // points to.
        std::lock_guard<std::mutex> guard(window_.mutex_);
        ClientPicture& picture = window_.picture_;
        const platform::PixelTarget target{picture.pixels.data(), picture.width, picture.height,
                                           static_cast<size_t>(picture.width) * 3};
        if (!platform::stretchDib(target, destination, source, header, bits, byteCount)) {
            return false;
        }
        ++window_.drawCount_;
        window_.lastMode_ = mode_;
        return true;
    }

private:
    RecordingWindow& window_;
    StretchMode mode_ = StretchMode::Smooth;
};

RecordingWindow::RecordingWindow(int32_t width, int32_t height) {
    resizeClient(width, height);
}

bool RecordingWindow::clientRect(Rect& rect) {
    std::lock_guard<std::mutex> guard(mutex_);
    rect = Rect{0, 0, picture_.width, picture_.height};
    return true;
}

void RecordingWindow::setPostObserver(std::function<void(const PostedMessage&)> observer) {
    observer_ = std::move(observer);
}

void RecordingWindow::post(PostedMessage message) {
    if (observer_) {
        // Called without the lock, so the observer may query the window; the message is not in the
        // list yet.
        observer_(message);
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        messages_.push_back(std::move(message));
    }
    posted_.notify_all();
}

std::unique_ptr<DrawingContext> RecordingWindow::drawingContext() {
    return std::make_unique<Context>(*this);
}

bool RecordingWindow::resizeClient(int32_t width, int32_t height) {
    if (width < 0 || height < 0) {
        return false;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    picture_.width = width;
    picture_.height = height;
    // A resize discards the drawn picture and leaves it black, but keeps the draw count.
    picture_.pixels.assign(static_cast<size_t>(width) * height * 3, 0);
    return true;
}

std::vector<PostedMessage> RecordingWindow::messages() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return messages_;
}

void RecordingWindow::clearMessages() {
    std::lock_guard<std::mutex> guard(mutex_);
    messages_.clear();
}

bool RecordingWindow::waitFor(
    const std::function<bool(const std::vector<PostedMessage>&)>& condition,
    std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition runs with the mutex held, so it must use the list it is given: calling
    // messages() there would deadlock. If it already holds, there is no wait.
    return posted_.wait_for(lock, timeout, [&] { return condition(messages_); });
}

ClientPicture RecordingWindow::picture() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return picture_;
}

int RecordingWindow::drawCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return drawCount_;
}

StretchMode RecordingWindow::lastStretchMode() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lastMode_;
}

} // namespace testkit
