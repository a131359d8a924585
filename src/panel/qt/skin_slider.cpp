#include "panel/qt/skin_slider.h"

#include "panel/qt/skin_qimage.h"

#include <QMouseEvent>
#include <QPainter>

CSkinSlider::CSkinSlider(QWidget* parent, ControlId controlId)
    : QWidget(parent), controlId_(controlId) {
    // The composed picture covers the whole slider.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CSkinSlider::create(int x, int y, int trackImage, int thumbImage, const QImage* backdrop) {
    track_ = skinBitmap(trackImage);
    thumb_ = skinBitmap(thumbImage);
    if (track_.isNull() || thumb_.isNull()) {
        return false;
    }
    backdrop_ = backdrop;
    model_.emplace(track_.width(), thumb_.width());
    setGeometry(x, y, track_.width(), track_.height());
    show();
    return true;
}

void CSkinSlider::setRange(int min, int max) {
    if (model_) {
        model_->setRange(min, max);
        update();
    }
}

void CSkinSlider::setPos(int value) {
    if (model_) {
        // Playing moves the position once per picture: only a thumb that moved is repainted.
        const int before = model_->thumbLeft();
        model_->setPos(value);
        if (model_->thumbLeft() != before) {
            update();
        }
    }
}

int CSkinSlider::getPos() const {
    return model_ ? model_->getPos() : 0;
}

int CSkinSlider::rangeMin() const {
    return model_ ? model_->min() : 0;
}

int CSkinSlider::rangeMax() const {
    return model_ ? model_->max() : 0;
}

bool CSkinSlider::isDragging() const {
    return model_ && model_->isDragging();
}

int CSkinSlider::thumbCentre() const {
    return model_ ? model_->thumbCentre() : 0;
}

void CSkinSlider::paintEvent(QPaintEvent*) {
    if (!model_) {
        return;
    }
    if (keyedTrack_.isNull()) {
        keyedTrack_ = keyedImage(track_);
        keyedThumb_ = keyedImage(thumb_);
    }
    // Backdrop, track and thumb are composed off screen and shown with one copy, so the thumb
    // never flickers while it is dragged.
    QImage composed(track_.size(), QImage::Format_RGB32);
    {
        QPainter off(&composed);
        if (backdrop_ != nullptr) {
            off.drawImage(QPoint(0, 0), *backdrop_, QRect(pos(), size()));
        }
        off.drawImage(QPoint(0, 0), keyedTrack_);
        off.drawImage(QPoint(model_->thumbLeft(), (track_.height() - thumb_.height()) / 2),
                      keyedThumb_);
    }
    QPainter(this).drawImage(QPoint(0, 0), composed);
}

void CSkinSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !model_) {
        return;
    }
    // The toolkit keeps the mouse with this widget until the button is released.
    post(model_->press(event->position().toPoint().x()));
    update();
}

void CSkinSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!model_ || !model_->isDragging()) {
        return;
    }
    post(model_->drag(event->position().toPoint().x()));
    update();
}

void CSkinSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !model_) {
        return;
    }
    post(model_->release());
    update();
}

void CSkinSlider::post(const std::vector<SliderNotice>& notices) {
    for (const SliderNotice notice : notices) {
        // Queued, as a posted message: the owner handles it after this event, in order.
        QMetaObject::invokeMethod(
            this, [this, notice] { Q_EMIT noticed(controlId_, notice); }, Qt::QueuedConnection);
    }
}
