#include "platform/qt/queued_message_boxes.h"

#include "platform/qt/ansi_text.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace platform::qt {

namespace {

// The window a box belongs to, so that it opens centred over the viewer: the active one, or
// at start-up, before any window is active, the first one shown.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

void showModal(const QueuedMessage& message) {
    QMessageBox::Icon icon = QMessageBox::Information;
    if (message.icon == MessageIcon::Error) {
        icon = QMessageBox::Critical;
    } else if (message.icon == MessageIcon::Warning) {
        icon = QMessageBox::Warning;
    }
    QMessageBox box(icon, message.caption, message.text, QMessageBox::Ok, ownerWindow());
    box.exec();
}

} // namespace

QueuedMessageBoxes::QueuedMessageBoxes(Presenter presenter)
    : presenter_(presenter ? std::move(presenter) : Presenter(showModal)),
      previous_(setMessageBoxService(this)) {}

QueuedMessageBoxes::~QueuedMessageBoxes() {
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
    QMetaObject::invokeMethod(
        this, [this] { showQueued(); }, Qt::QueuedConnection);
}

void QueuedMessageBoxes::showQueued() {
    // A box's modal loop delivers the next request too; the loop below shows that message
    // after the current box is closed.
    if (showing_) {
        return;
    }
    showing_ = true;
    for (;;) {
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
