#include "platform/qt/message_window.h"

#include "platform/qt/thread_handoff.h"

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

void MessageWindow::post(PostedMessage message) {
    // postEvent is thread-safe and only appends to the receiver thread's queue.
    postHandedOver(this, new PostedMessageEvent(std::move(message)));
}

void MessageWindow::customEvent(QEvent* event) {
    takeOver(event);
    if (event->type() != PostedMessageEvent::type()) {
        QObject::customEvent(event);
        return;
    }
    Q_EMIT delivered(static_cast<PostedMessageEvent*>(event)->message);
}

} // namespace platform::qt
