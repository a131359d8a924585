// Message boxes for the viewer. A message may be raised on any thread, and often while the
// engine lock is held (the reader reports open errors from inside an engine call). A modal
// loop there would run the user interface under that lock, so every message is queued and
// shown from the event loop, one box at a time, in the order raised.
#pragma once

#include "platform/message_box.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace platform::qt {

// The window a box opens centred over: the active window, or at start-up, before any window
// is active, the first one shown; a tool window's owner in its place.
QWidget* messageBoxOwner();

struct QueuedMessage {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::Information;
};

class QueuedMessageBoxes final : public QObject, public MessageBoxService {
public:
    // Shows one message and returns when the user has closed it.
    using Presenter = std::function<void(const QueuedMessage&)>;

    // Installs itself as the message box service; without a presenter, messages are shown
    // in a modal QMessageBox.
    explicit QueuedMessageBoxes(Presenter presenter = {});
    // Hands messages that were never shown to the service it replaced, and reinstalls it.
    ~QueuedMessageBoxes() override;

    // Any thread; returns at once.
    void show(std::string_view caption, std::string_view text, MessageIcon icon) override;

protected:
    void customEvent(QEvent* event) override;

private:
    void showQueued();

    Presenter presenter_;
    MessageBoxService* previous_ = nullptr;
    // Texts wait as raised, in Windows-1252, and become QStrings when shown.
    struct Raised {
        std::string caption;
        std::string text;
        MessageIcon icon = MessageIcon::Information;
    };

    std::mutex mutex_; // guards queue_
    std::deque<Raised> queue_;
    bool showing_ = false; // user-interface thread only
};

} // namespace platform::qt
