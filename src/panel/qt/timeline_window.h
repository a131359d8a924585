// The timeline window: the whole recording of the open track at a glance (one row per camera,
// gaps, clock jumps, unreadable and altered pictures, the shown picture), drawn by the
// report's timeline painter from the track's index, which is built once per track open on a
// thread of its own: the headers first, then the checksums as they come. A click shows the
// picture under the pointer (on a row: that camera's nearest; between rows: the nearest of
// any camera), the wheel zooms about the pointer, a drag pans, Home shows everything and the
// tool tip names the picture under the pointer.
#pragma once

#include "evidence/timeline_model.h"
#include "evidence/track_index_job.h"
#include "text/text.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class CTimelineWindow : public QWidget {
    Q_OBJECT

public:
    // The window draws what the job delivers.
    CTimelineWindow(QWidget* parent, Language language, const TrackIndexJob& job);

    // Another track was opened (or none): what was drawn is dropped.
    void trackChanged();
    // The picture the engine shows now.
    void showPosition(int32_t position);

    const TimelineModel& model() const { return model_; }
    const TimelineView& view() const { return view_; }
    std::optional<int32_t> shownPosition() const { return shown_; }
    // Where the plot lies in the window now.
    TimelineLayout plotLayout() const;
    // Takes the newest index snapshot (the poll timer does this while the index is built).
    void takeSnapshot();

Q_SIGNALS:
    // The window was shown, or the track changed while it is: the engine then starts the index
    // unless it has one for this open.
    void indexWanted();
    // A click chose the picture at position (the panel shows it through the engine's go-to).
    void pictureChosen(int32_t position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF plotArea() const;
    QString statusText() const;
    QString toolTipAt(QPointF point) const;
    void askForIndex();

    const Language language_;
    const TrackIndexJob& job_;
    std::shared_ptr<const IndexSnapshot> snapshot_;
    TimelineModel model_;
    TimelineView view_;
    bool viewChosen_ = false; // zoomed or panned: new snapshots keep the view
    std::optional<int32_t> shown_;
    QTimer poll_;
    std::optional<QPointF> pressedAt_;
    TimelineView pressedView_;
    bool dragging_ = false;
};
