/*
 * Posts events between threads and, under ThreadSanitizer, pairs a release mark on the event's
 * address before posting with an acquire mark on the same address at delivery. postCall() wraps a
 * function in such an event; runHandedOverCall() takes it over, checks its type and runs it.
 */
#include "platform/qt/thread_handoff.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#define VIDORIA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VIDORIA_THREAD_SANITIZER 1
#endif
#endif

#ifdef VIDORIA_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform::qt {

void postHandedOver(QObject* receiver, QEvent* event) {
#ifdef VIDORIA_THREAD_SANITIZER
    // Must precede postEvent: after that call the receiver may already have handled and deleted
    // the event.
    __tsan_release(event);
#endif
    QCoreApplication::postEvent(receiver, event);
}

void takeOver(const QEvent* event) {
#ifdef VIDORIA_THREAD_SANITIZER
    __tsan_acquire(const_cast<QEvent*>(event));
#else
    static_cast<void>(event);
#endif
}

QEvent::Type HandedOverCall::type() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

void postCall(QObject* receiver, std::function<void()> call) {
    postHandedOver(receiver, new HandedOverCall(std::move(call)));
}

bool runHandedOverCall(QEvent* event) {
    takeOver(event);
    if (event->type() != HandedOverCall::type()) {
        return false;
    }
    static_cast<const HandedOverCall*>(event)->run();
    return true;
}

} // namespace platform::qt
