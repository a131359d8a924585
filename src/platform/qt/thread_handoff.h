// Events posted from another thread, with their hand-off made visible to ThreadSanitizer. The
// system's Qt is not built with it, so the lock that orders a posted event before its delivery
// is invisible: without these marks, everything the posting thread wrote before posting (the
// event's own fields among it) would look unordered with what the receiver reads. Outside a
// ThreadSanitizer build they are a plain postEvent and nothing.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace platform::qt {

// Any thread: queues event (which Qt then owns) for receiver's thread.
void postHandedOver(QObject* receiver, QEvent* event);
// The receiver's first call on an event, before it reads the event or what the poster wrote.
void takeOver(const QEvent* event);

// A function to run on the receiver's thread, posted from another one.
class HandedOverCall final : public QEvent {
public:
    explicit HandedOverCall(std::function<void()> call) : QEvent(type()), call_(std::move(call)) {}
    static QEvent::Type type();
    void run() const { call_(); }

private:
    std::function<void()> call_;
};
// Any thread: runs call on receiver's thread once its event loop gets there; the receiver's
// customEvent passes the event to runHandedOverCall.
void postCall(QObject* receiver, std::function<void()> call);
// In customEvent: takes the event over and runs it when it is a posted call; false otherwise.
bool runHandedOverCall(QEvent* event);

} // namespace platform::qt
