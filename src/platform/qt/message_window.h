// A window that only receives posted messages: what the engine posts to the control panel.
// post() wraps the message in an event and queues it for the user-interface thread, where the
// handler sees each message once, in the order posted.
#pragma once

#include "platform/window.h"

#include <QEvent>
#include <QObject>

#include <functional>

namespace platform::qt {

class MessageWindow final : public QObject, public Window {
public:
    using Handler = std::function<void(const PostedMessage&)>;

    explicit MessageWindow(QObject* parent = nullptr);

    // Called on the user-interface thread for every delivered message. Without one, messages
    // are dropped on delivery.
    void setHandler(Handler handler);

    // A window without a client area: no size, no drawing, no resizing.
    bool clientRect(Rect& rect) override;
    // Any thread; never waits for the user-interface thread.
    void post(PostedMessage message) override;
    std::unique_ptr<DrawingContext> drawingContext() override;
    bool resizeClient(int32_t width, int32_t height) override;

protected:
    void customEvent(QEvent* event) override;

private:
    Handler handler_;
};

} // namespace platform::qt
