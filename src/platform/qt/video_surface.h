// The video window for the engine: a widget whose pixels the engine decides. The engine's
// worker stretches into a back buffer under a small lock and asks for a repaint; the paint
// handler on the user-interface thread only copies that buffer to the screen. The worker never
// calls into the widget: the client size it asks for is cached on every resize.
//
// Sizes: clientRect and the back buffer are in device pixels, so the picture is stretched at
// the screen's full resolution; resizeClient, like every window size of the viewer, takes
// logical pixels.
#pragma once

#include "platform/window.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <mutex>

namespace platform::qt {

class VideoSurface : public QWidget, public VideoWindow {
    Q_OBJECT

public:
    explicit VideoSurface(QWidget* parent = nullptr);
    ~VideoSurface() override;

    bool clientRect(Rect& rect) override;
    std::unique_ptr<DrawingContext> drawingContext() override;
    // Resizes the top-level window so that this widget becomes width x height logical pixels.
    bool resizeClient(int32_t width, int32_t height) override;

    // Device pixels per logical pixel, as cached at the last resize.
    double pixelRatio() const;
    // Completed paint handlers (for tests and benchmarks).
    int paintCount() const { return paintCount_.load(); }

Q_SIGNALS:
    // On the user-interface thread, when the client size in device pixels has changed.
    void clientResized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The worker's requests: a repaint, a client size.
    void customEvent(QEvent* event) override;
    // Takes the engine's requests over before any handler, a subclass's event() among them,
    // reads them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Drawn over the copied picture, in logical coordinates (the view's rubber band).
    virtual void paintOverlay(QPainter& painter);

private:
    class Context;

    // Caches the size in device pixels; true when it changed.
    bool cacheSize();
    void clientSizeChanged();
    void scheduleRepaint();

    mutable std::mutex mutex_; // guards buffer_, deviceSize_ and ratio_
    QImage buffer_;
    QSize deviceSize_;
    double ratio_ = 1.0;

    std::atomic<bool> repaintPending_{false};
    std::atomic<int> paintCount_{0};
    bool screenWatched_ = false;
};

} // namespace platform::qt
