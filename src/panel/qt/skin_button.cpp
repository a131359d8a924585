/*
 * Draws a bitmap button by turning its current state into one of four stored images. chosenImage
 * hands chooseButtonImage the look from the virtual drawnLook and which optional images are
 * loaded; paintEvent uses the answer as an index. A latch button only overrides drawnLook, so its
 * latch reaches the screen by the same path.
 */
#include "panel/qt/skin_button.h"

#include "panel/qt/skin_qimage.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

CSkinButton::CSkinButton(QWidget* parent, const QRect& rectangle, ControlId controlId)
    : QAbstractButton(parent), controlId_(controlId) {
    setGeometry(rectangle);
    setFocusPolicy(Qt::NoFocus);
    // Every paint covers the whole button, so nothing has to be erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A child made after its parent became visible would otherwise stay hidden.
    show();
}

bool CSkinButton::loadImages(int normal, int pushed, int focused, int disabled) {
    const int numbers[] = {normal, pushed, focused, disabled};
    bool complete = true;
    for (size_t slot = 0; slot < images_.size(); ++slot) {
        images_[slot] = numbers[slot] != 0 ? skinBitmap(numbers[slot]) : QImage();
        // An empty slot counts as complete; a number whose bitmap did not load clears the flag.
        // The normal image is required besides, so 0 in the first slot returns false.
        complete &= numbers[slot] == 0 || !images_[slot].isNull();
    }
    update();
    return complete && !images_[0].isNull();
}

ButtonImage CSkinButton::chosenImage() const {
    const ButtonImages present{!images_[1].isNull(), !images_[2].isNull(), !images_[3].isNull()};
    return chooseButtonImage(drawnLook(), present);
}

ButtonLook CSkinButton::drawnLook() const {
    return ButtonLook{isDown(), hasFocus(), isEnabled()};
}

bool CSkinButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The text is read on the next line, so a receiver has to be connected directly, not
        // queued.
        Q_EMIT toolTipWanted(controlId_);
        const QString text = toolTip();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this, {},
                               toolTipDuration());
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void CSkinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& image = images_[static_cast<size_t>(chosenImage())];
    if (!image.isNull()) {
        painter.drawImage(QPoint(0, 0), image);
    }
}

void CLatchButton::setLatched(bool latched) {
    if (latch_.setLatched(latched)) {
        update();
    }
}

ButtonLook CLatchButton::drawnLook() const {
    return latch_.drawnLook(CSkinButton::drawnLook());
}
