/*
 * Sorts mouse and key events into zoom clicks, rubber-band drags and events left to VideoSurface.
 * A left press in processing mode without the zoom tool starts a drag; while tracking_ is set,
 * moves, releases and Escape are handled here and do not reach the base class. The drag's corners
 * stay in logical pixels, as the painter needs them, and become device pixels only for the
 * signals.
 */
#include "app/video_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

CVideoView::CVideoView(QWidget* parent) : platform::qt::VideoSurface(parent) {
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void CVideoView::setTools(bool zoomTool, bool processing) {
    zoomTool_ = zoomTool;
    processing_ = processing;
}

platform::Rect CVideoView::normalised(QPoint corner, QPoint opposite) {
    return platform::Rect{std::min(corner.x(), opposite.x()), std::min(corner.y(), opposite.y()),
                          std::max(corner.x(), opposite.x()), std::max(corner.y(), opposite.y())};
}

QPoint CVideoView::devicePoint(QPointF logical) const {
    // A drag may leave the window; the rectangle stops at its edges.
    const double ratio = pixelRatio();
    // The upper limit is width() itself, not the last pixel, so a drag can reach the far edge: at
    // width 100 and ratio 1.5, x = 120 is held at 100 and becomes 150.
    const double x = std::clamp(logical.x(), 0.0, static_cast<double>(width()));
    const double y = std::clamp(logical.y(), 0.0, static_cast<double>(height()));
    return QPoint(static_cast<int>(std::floor(x * ratio)), static_cast<int>(std::floor(y * ratio)));
}

void CVideoView::mousePressEvent(QMouseEvent* event) {
    if (tracking_ && event->button() == Qt::RightButton) {
        endRubberBand();
        return;
    }
    if (event->button() == Qt::LeftButton && !zoomTool_ && processing_) {
        tracking_ = true;
        anchor_ = current_ = event->position().toPoint();
        update();
        return;
    }
    VideoSurface::mousePressEvent(event);
}

void CVideoView::mouseMoveEvent(QMouseEvent* event) {
    if (tracking_) {
        current_ = event->position().toPoint();
        update();
        return;
    }
    VideoSurface::mouseMoveEvent(event);
}

void CVideoView::mouseReleaseEvent(QMouseEvent* event) {
    if (tracking_) {
        // Releasing another button while the left one is held neither ends the drag nor reaches
        // the base class.
        if (event->button() == Qt::LeftButton) {
            current_ = event->position().toPoint();
            const platform::Rect box =
                normalised(devicePoint(anchor_), devicePoint(event->position()));
            // Tracking ends before the signal goes out, so a directly connected slot already finds
            // the drag over.
            endRubberBand();
            // A click without a drag spans nothing to blacken.
            if (box.width() > 0 && box.height() > 0) {
                Q_EMIT blackboxDrawn(box);
            }
        }
        return;
    }
    if ((event->button() == Qt::LeftButton || event->button() == Qt::RightButton) && zoomTool_) {
        const QPoint point = devicePoint(event->position());
        Q_EMIT zoomClicked(point.x(), point.y(), event->button() == Qt::RightButton);
    }
    VideoSurface::mouseReleaseEvent(event);
}

void CVideoView::keyPressEvent(QKeyEvent* event) {
    if (tracking_ && event->key() == Qt::Key_Escape) {
        endRubberBand();
        return;
    }
    VideoSurface::keyPressEvent(event);
}

bool CVideoView::event(QEvent* event) {
    // Qt asks with ShortcutOverride before it matches shortcuts. Accepting it makes Escape arrive
    // as an ordinary key press, which keyPressEvent turns into a cancelled drag.
    if (event->type() == QEvent::ShortcutOverride && tracking_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return VideoSurface::event(event);
}

void CVideoView::paintOverlay(QPainter& painter) {
    if (!tracking_) {
        return;
    }
    const QRect box = QRect(anchor_, current_).normalized();
    // A dotted white outline over a black one stays visible on any picture.
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawRect(box);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(box);
}

void CVideoView::endRubberBand() {
    tracking_ = false;
    update();
}
