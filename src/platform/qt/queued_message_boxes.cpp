/*
 * Queues message boxes raised on any thread and shows them one after another on the thread this
 * object lives in. show() copies the texts into the queue under the mutex and posts an event;
 * customEvent() answers it through showQueued(), which empties the queue through the presenter.
 * Construction installs the object as the message box service; destruction reinstates the previous
 * one and passes the leftovers to it.
 */
#include "platform/qt/queued_message_boxes.h"

#include "platform/qt/ansi_text.h"
#include "platform/qt/thread_handoff.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace platform::qt {

QWidget* messageBoxOwner() {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                owner = top;
                break;
            }
        }
    }
    // A tool window (the control panel) hands its boxes to the window it belongs to.
    while (owner != nullptr && owner->windowType() == Qt::Tool &&
           owner->parentWidget() != nullptr) {
        // The parent may be a child widget, so window() climbs to its top-level window before the
        // next test.
        owner = owner->parentWidget()->window();
    }
    return owner;
}

namespace {

// Asks the user-interface thread to show what is queued.
QEvent::Type showQueuedType() {
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

void showModal(const QueuedMessage& message) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (message.icon == MessageIcon::None) {
        icon = QMessageBox::NoIcon;
    } else if (message.icon == MessageIcon::Error) {
        icon = QMessageBox::Critical;
    } else if (message.icon == MessageIcon::Warning) {
        icon = QMessageBox::Warning;
    }
    QMessageBox box(icon, message.caption, message.text, QMessageBox::Ok, messageBoxOwner());
    box.exec();
}

} // namespace

QueuedMessageBoxes::QueuedMessageBoxes(Presenter presenter)
    : presenter_(presenter ? std::move(presenter) : Presenter(showModal)),
      previous_(setMessageBoxService(this)) {}

QueuedMessageBoxes::~QueuedMessageBoxes() {
    // Must come before the loop: showMessageBox then reaches the previous service and not this
    // object's queue.
    setMessageBoxService(previous_);
    std::lock_guard<std::mutex> guard(mutex_);
    for (const Raised& message : queue_) {
        showMessageBox(message.caption, message.text, message.icon);
    }
}

void QueuedMessageBoxes::show(std::string_view caption, std::string_view text, MessageIcon icon) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        queue_.push_back(Raised{std::string(caption), std::string(text), icon});
    }
    // Posted after the message is queued, so the handler finds it there. If an earlier pass has
    // already shown it, the event meets an empty queue and does nothing.
    postHandedOver(this, new QEvent(showQueuedType()));
}

void QueuedMessageBoxes::customEvent(QEvent* event) {
    takeOver(event);
    if (event->type() != showQueuedType()) {
        QObject::customEvent(event);
        return;
    }
    showQueued();
}

void QueuedMessageBoxes::showQueued() {
    // A box's modal loop delivers the next request too; the loop below shows that message
    // after the current box is closed.
    if (showing_) {
        return;
    }
    showing_ = true;
    for (;;) {
        // The lock covers only the removal of one message, so show() on another thread need not
        // wait for an open box. If B is raised while A's box is open, B's event returns at the
        // showing_ test and the next round here takes B.
        Raised raised;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (queue_.empty()) {
                break;
            }
            raised = std::move(queue_.front());
            queue_.pop_front();
        }
        presenter_(QueuedMessage{fromAnsi(raised.caption), fromAnsi(raised.text), raised.icon});
    }
    showing_ = false;
}

} // namespace platform::qt
