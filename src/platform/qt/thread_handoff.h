// Events posted from another thread, with their hand-off made visible to ThreadSanitizer. The
// system's Qt is not built with it, so the lock that orders a posted event before its delivery
// is invisible: without these marks, everything the posting thread wrote before posting (the
// event's own fields among it) would look unordered with what the receiver reads. Outside a
// ThreadSanitizer build they are a plain postEvent and nothing.
#pragma once

#include <QEvent>
#include <QObject>

namespace platform::qt {

// Any thread: queues event (which Qt then owns) for receiver's thread.
void postHandedOver(QObject* receiver, QEvent* event);
// The receiver's first call on an event, before it reads the event or what the poster wrote.
void takeOver(const QEvent* event);

} // namespace platform::qt
