#include "platform/qt/message_window.h"

#include <QCoreApplication>

#include <utility>

namespace platform::qt {

namespace {

// Carries its message by value, so the receiver sees exactly what was posted.
class PostedMessageEvent final : public QEvent {
public:
    explicit PostedMessageEvent(PostedMessage posted)
        : QEvent(type()), message(std::move(posted)) {}

    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    PostedMessage message;
};

} // namespace

MessageWindow::MessageWindow(QObject* parent) : QObject(parent) {}

void MessageWindow::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

bool MessageWindow::clientRect(Rect& rect) {
    rect = Rect{};
    return false;
}

void MessageWindow::post(PostedMessage message) {
    // postEvent is thread-safe and only appends to the receiver thread's queue.
    QCoreApplication::postEvent(this, new PostedMessageEvent(std::move(message)));
}

std::unique_ptr<DrawingContext> MessageWindow::drawingContext() {
    return nullptr;
}

bool MessageWindow::resizeClient(int32_t, int32_t) {
    return false;
}

void MessageWindow::customEvent(QEvent* event) {
    if (event->type() != PostedMessageEvent::type()) {
        QObject::customEvent(event);
        return;
    }
    if (handler_) {
        handler_(static_cast<PostedMessageEvent*>(event)->message);
    }
}

} // namespace platform::qt
