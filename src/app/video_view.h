// The video view: covers the frame's whole client area, shows what the engine drew there and
// takes the mouse for the zoom and blackbox tools. A left click zooms in and a right click
// zooms out about the point (with the zoom tool); with the blackbox tool in processing mode a
// left drag in any direction spans a rectangle, drawn with a dotted outline, which is
// blackened when the button is released. Escape or the right button cancels a drag.
#pragma once

#include "platform/qt/video_surface.h"

#include <QPoint>

class CVideoView final : public platform::qt::VideoSurface {
    Q_OBJECT

public:
    explicit CVideoView(QWidget* parent = nullptr);

    // What the mouse does, as the panel's mode and tool switch say: clicks zoom with the zoom
    // tool; drags blacken with the blackbox tool in processing mode.
    void setTools(bool zoomTool, bool processing);

    // The rectangle between two corners with left <= right and top <= bottom.
    static platform::Rect normalised(QPoint corner, QPoint opposite);

Q_SIGNALS:
    // A click at a pixel of the client area (device pixels), with the zoom tool.
    void zoomClicked(int x, int y, bool zoomOut);
    // A rubber band released over a normalised rectangle of the client area (device pixels).
    void blackboxDrawn(const platform::Rect& rectangle);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Escape during a drag is the view's, not the panel's key for leaving processing.
    bool event(QEvent* event) override;
    void paintOverlay(QPainter& painter) override;

private:
    // A point of the client area in device pixels, as the engine measures its client area.
    QPoint devicePoint(QPointF logical) const;
    void endRubberBand();

    bool zoomTool_ = false;
    bool processing_ = false;
    bool tracking_ = false;
    QPoint anchor_;  // logical pixels
    QPoint current_; // logical pixels
};
