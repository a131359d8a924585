#include "platform/qt/video_surface.h"

#include "platform/qt/thread_handoff.h"
#include "platform/stretch.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWindow>

#include <cmath>
#include <utility>

namespace platform::qt {

namespace {

// What the engine's worker asks of the surface on the user-interface thread: a repaint, or
// (with a size) the client size in logical pixels.
class SurfaceRequest final : public QEvent {
public:
    explicit SurfaceRequest(int32_t clientWidth = 0, int32_t clientHeight = 0)
        : QEvent(type()), width(clientWidth), height(clientHeight) {}

    static QEvent::Type type() {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    const int32_t width;
    const int32_t height;
};

} // namespace

// Stretches into the back buffer under the surface's lock; releasing the context asks the
// user-interface thread for a repaint when anything was drawn.
class VideoSurface::Context final : public DrawingContext {
public:
    explicit Context(VideoSurface& surface) : surface_(surface) {}

    ~Context() override {
        if (drawn_) {
            surface_.scheduleRepaint();
        }
    }

    StretchMode setStretchMode(StretchMode mode) override { return std::exchange(mode_, mode); }

    // Both modes take the nearest sample: blending is allowed for the smooth mode, not needed.
    bool stretchBits(const StretchArea& destination, const StretchArea& source,
                     const BitmapInfoHeader& header, const uint8_t* bits,
                     size_t byteCount) override {
        std::lock_guard<std::mutex> guard(surface_.mutex_);
        QImage& buffer = surface_.buffer_;
        if (buffer.size() != surface_.deviceSize_) {
            // Resized since the last drawing: the engine repaints the whole client area next.
            buffer = QImage(surface_.deviceSize_, QImage::Format_RGB32);
            if (buffer.isNull()) {
                return false;
            }
            buffer.fill(Qt::black);
        }
        // The screen's own format: the paint copies the buffer without converting it.
        const PixelTarget target{buffer.bits(), buffer.width(), buffer.height(),
                                 static_cast<size_t>(buffer.bytesPerLine()), TargetFormat::Rgb32};
        if (!stretchDib(target, destination, source, header, bits, byteCount)) {
            return false;
        }
        drawn_ = true;
        return true;
    }

private:
    VideoSurface& surface_;
    StretchMode mode_ = StretchMode::Smooth;
    bool drawn_ = false;
};

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    // Nothing erases what the engine drew: the paint handler covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    cacheSize();
    installEventFilter(this);
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this) {
        takeOver(event);
    }
    return QWidget::eventFilter(watched, event);
}

VideoSurface::~VideoSurface() = default;

bool VideoSurface::clientRect(Rect& rect) {
    std::lock_guard<std::mutex> guard(mutex_);
    rect = Rect{0, 0, deviceSize_.width(), deviceSize_.height()};
    return true;
}

std::unique_ptr<DrawingContext> VideoSurface::drawingContext() {
    return std::make_unique<Context>(*this);
}

bool VideoSurface::resizeClient(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (QThread::currentThread() != thread()) {
        postHandedOver(this, new SurfaceRequest(width, height));
        return true;
    }
    QWidget* top = window();
    const QSize border = top->size() - size();
    top->resize(QSize(width, height) + border);
    {
        // The caller presents at the new size at once; a window manager that refuses the size
        // brings a resize event that corrects the cache.
        std::lock_guard<std::mutex> guard(mutex_);
        deviceSize_ = QSize(static_cast<int>(std::lround(width * ratio_)),
                            static_cast<int>(std::lround(height * ratio_)));
    }
    return true;
}

double VideoSurface::pixelRatio() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return ratio_;
}

void VideoSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    {
        std::lock_guard<std::mutex> guard(mutex_);
        QRect covered;
        if (!buffer_.isNull()) {
            buffer_.setDevicePixelRatio(ratio_);
            painter.drawImage(QPointF(0, 0), buffer_);
            covered = QRect(QPoint(0, 0), buffer_.deviceIndependentSize().toSize());
        }
        // Before the engine's first drawing at this size, the rest stays black.
        for (const QRect& rest : QRegion(event->rect()).subtracted(covered)) {
            painter.fillRect(rest, Qt::black);
        }
    }
    paintOverlay(painter);
    painter.end();
    ++paintCount_;
}

void VideoSurface::paintOverlay(QPainter&) {}

void VideoSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    clientSizeChanged();
}

void VideoSurface::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Moving to a screen of another pixel ratio changes the size in device pixels.
    QWindow* handle = window()->windowHandle();
    if (handle != nullptr && !screenWatched_) {
        screenWatched_ = true;
        connect(handle, &QWindow::screenChanged, this, [this] { clientSizeChanged(); });
    }
    clientSizeChanged();
}

bool VideoSurface::cacheSize() {
    const double ratio = devicePixelRatioF();
    const QSize device(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    std::lock_guard<std::mutex> guard(mutex_);
    const bool changed = device != deviceSize_ || ratio != ratio_;
    deviceSize_ = device;
    ratio_ = ratio;
    return changed;
}

void VideoSurface::clientSizeChanged() {
    if (cacheSize()) {
        Q_EMIT clientResized();
    }
}

void VideoSurface::scheduleRepaint() {
    // One queued repaint at a time; drawings that come before it is handled share it.
    if (repaintPending_.exchange(true)) {
        return;
    }
    postHandedOver(this, new SurfaceRequest);
}

void VideoSurface::customEvent(QEvent* event) {
    if (event->type() != SurfaceRequest::type()) {
        QWidget::customEvent(event);
        return;
    }
    const auto& request = *static_cast<const SurfaceRequest*>(event);
    if (request.width > 0) {
        resizeClient(request.width, request.height);
        return;
    }
    repaintPending_ = false;
    // Painted at once: this request already stands for every drawing since the last paint, so
    // queueing another (update's UpdateRequest) would only cost a second pass of the event loop.
    repaint();
}

} // namespace platform::qt
