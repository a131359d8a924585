// A window without a screen, for tests and headless runs: it keeps every posted message in
// order and the picture last drawn into its client area, and lets a caller wait for messages.
#pragma once

#include "platform/window.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace testkit {

using platform::DrawingContext;
using platform::PostedMessage;
using platform::Rect;
using platform::StretchMode;

// The client area's pixels: blue, green, red, top row first, rows packed.
struct ClientPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    // The colour at (x, y) as 0xRRGGBB.
    uint32_t colourAt(int32_t x, int32_t y) const;
};

class RecordingWindow : public platform::VideoWindow, public platform::PostTarget {
public:
    RecordingWindow(int32_t width, int32_t height);

    bool clientRect(Rect& rect) override;
    void post(PostedMessage message) override;
    std::unique_ptr<DrawingContext> drawingContext() override;
    bool resizeClient(int32_t width, int32_t height) override;

    // Called on the posting thread for every message before it is kept. Set it before
    // anything posts.
    void setPostObserver(std::function<void(const PostedMessage&)> observer);

    std::vector<PostedMessage> messages() const;
    void clearMessages();
    // Waits until the messages posted so far satisfy the condition; false after the time-out.
    bool waitFor(const std::function<bool(const std::vector<PostedMessage>&)>& condition,
                 std::chrono::milliseconds timeout) const;

    ClientPicture picture() const;
    // Completed stretches into the client area, and the mode of the last one.
    int drawCount() const;
    StretchMode lastStretchMode() const;

private:
    class Context;

    mutable std::mutex mutex_;
    mutable std::condition_variable posted_;
    std::function<void(const PostedMessage&)> observer_;
    std::vector<PostedMessage> messages_;
    ClientPicture picture_;
    int drawCount_ = 0;
    StretchMode lastMode_ = StretchMode::Smooth;
};

} // namespace testkit
