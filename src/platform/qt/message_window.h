// The post target of what the engine posts to the control panel: post() wraps the message in
// an event and queues it for the user-interface thread, where it is delivered once, in the
// order posted.
#pragma once

#include "platform/window.h"

#include <QEvent>
#include <QObject>

namespace platform::qt {

class MessageWindow final : public QObject, public PostTarget {
    Q_OBJECT

public:
    explicit MessageWindow(QObject* parent = nullptr);

    // Any thread; never waits for the user-interface thread.
    void post(PostedMessage message) override;

Q_SIGNALS:
    // On the user-interface thread, for every message posted.
    void delivered(const platform::PostedMessage& message);

protected:
    void customEvent(QEvent* event) override;
};

} // namespace platform::qt
