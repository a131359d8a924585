/*
 * Shows a track's index as a zoomable plot and turns mouse and key input into view changes or a
 * chosen picture. Showing the window, or changing the track while it is visible, emits indexWanted
 * and starts a poll timer; takeSnapshot then rebuilds the model from each new snapshot until the
 * job stops running. Painting, clicks and tool tips share the model, the view and the same layout
 * options, so a hit matches what is drawn.
 */
#include "panel/qt/timeline_window.h"

#include "evidence/picture_evidence.h"
#include "evidence/qt/timeline_painter.h"
#include "platform/qt/ansi_text.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPollMs = 100;
constexpr double kLine = 18;        // the plot's text line, in logical pixels
constexpr double kDragSlop = 4;     // pixels a press may move and still be a click
constexpr double kWheelStep = 1.25; // zoom factor per wheel notch

QString text(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

} // namespace

CTimelineWindow::CTimelineWindow(QWidget* parent, Language language, const TrackIndexJob& job)
    : QWidget(parent, Qt::Window), language_(language), job_(job) {
    setWindowTitle(text("tl-title", language_));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(360, 160);
    resize(900, 360);
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] { takeSnapshot(); });
}

// A hidden window asks for no index here; showEvent does so later. The view is derived from the
// model, so the model has to be emptied first.
void CTimelineWindow::trackChanged() {
    snapshot_.reset();
    model_ = TimelineModel();
    view_ = TimelineView::whole(model_);
    viewChosen_ = false;
    shown_.reset();
    if (isVisible()) {
        askForIndex();
    }
    update();
}

void CTimelineWindow::askForIndex() {
    Q_EMIT indexWanted();
    poll_.start();
}

void CTimelineWindow::showPosition(int32_t position) {
    // The value is empty after a track change, so the first position counts as new even when it is
    // 0. A hidden window keeps it for the next paint.
    if (shown_ != position) {
        shown_ = position;
        if (isVisible()) {
            update();
        }
    }
}

void CTimelineWindow::takeSnapshot() {
    // The status is read before the snapshot. In the other order the job could finish between the
    // two reads, and the poll would stop while the window still held an older snapshot.
    const TrackIndexJob::Status status = job_.status();
    std::shared_ptr<const IndexSnapshot> snapshot = job_.snapshot();
    // Pointers are compared, so the model is rebuilt only when the job hands out another snapshot
    // object.
    if (snapshot != snapshot_) {
        snapshot_ = std::move(snapshot);
        model_ = snapshot_ != nullptr ? TimelineModel(snapshot_->index, snapshot_->anomalies)
                                      : TimelineModel();
        if (!viewChosen_) {
            view_ = TimelineView::whole(model_);
        }
    }
    if (status.state != TrackIndexJob::State::Running) {
        poll_.stop();
    }
    update();
}

void CTimelineWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    askForIndex();
}

QRectF CTimelineWindow::plotArea() const {
    const double margin = 8;
    // Beneath the plot 1.2 text lines, 21.6 pixels, are left for the status text that paintEvent
    // draws.
    return QRectF(margin, margin, width() - 2 * margin, height() - 2 * margin - kLine * 1.2);
}

TimelineLayout CTimelineWindow::plotLayout() const {
    return timelineLayout(plotArea(), model_, {language_, kLine, true, shown_});
}

QString CTimelineWindow::statusText() const {
    const TrackIndexJob::Status status = job_.status();
    if (status.state == TrackIndexJob::State::Idle && snapshot_ == nullptr) {
        return text("tl-notrack", language_);
    }
    if (status.state == TrackIndexJob::State::Failed) {
        return text("tl-failed", language_).arg(QString::fromStdString(status.error));
    }
    const QString hint = QStringLiteral("    ") + text("tl-hint", language_);
    if (snapshot_ == nullptr) {
        // The total also covers the checksum pass, so the figure reaches 100 at half of it: 50
        // done of 200 gives 50.
        const int64_t percent =
            status.total > 0 ? std::min<int64_t>(100, status.done * 200 / status.total) : 0;
        return text("tl-headers", language_).arg(percent) + hint;
    }
    if (!snapshot_->complete) {
        const int64_t entries = static_cast<int64_t>(snapshot_->index.entries().size());
        // What the total holds beyond the entry count belongs to the header pass and is taken off:
        // with a total of 200, 100 entries and 150 done, 50 are checked, which gives 50 percent.
        // The clamp absorbs a status and a snapshot taken at different moments.
        const int64_t checked = status.done - (status.total - entries);
        const int64_t percent =
            entries > 0 ? std::clamp<int64_t>(checked * 100 / entries, 0, 100) : 100;
        return text("tl-checksums", language_).arg(percent) + hint;
    }
    // Rows with a negative camera number are left out of the count.
    const auto cameras = std::count_if(model_.rows().begin(), model_.rows().end(),
                                       [](const TimelineRow& row) { return row.camera >= 0; });
    return text("tl-complete", language_)
               .arg(static_cast<qlonglong>(snapshot_->index.entries().size()))
               .arg(static_cast<qlonglong>(cameras)) +
           hint;
}

void CTimelineWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    paintTimeline(painter, plotArea(), model_, view_, {language_, kLine, true, shown_});
    painter.setFont(timelineFont(kLine));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(8, height() - kLine * 1.2 - 4, width() - 16, kLine * 1.2),
                     Qt::AlignLeft | Qt::AlignVCenter, statusText());
}

void CTimelineWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position();
        pressedView_ = view_;
        dragging_ = false;
    }
}

void CTimelineWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    const double dx = event->position().x() - pressedAt_->x();
    // Only sideways movement counts. Once the slop is passed the drag stays one, so moving back to
    // the start does not make it a click.
    if (!dragging_ && std::abs(dx) < kDragSlop) {
        return;
    }
    dragging_ = true;
    const TimelineLayout layout = plotLayout();
    if (layout.plot.width > 0) {
        // Each move pans the view held at the press by the full distance, so small steps add up no
        // error. Dragging 70 pixels right on a plot 700 wide passes -0.1.
        view_ = pressedView_.pannedBy(-dx / layout.plot.width, model_);
        viewChosen_ = true;
        update();
    }
}

void CTimelineWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        return;
    }
    const bool click = !dragging_;
    pressedAt_.reset();
    dragging_ = false;
    if (!click) {
        return;
    }
    const QPointF at = event->position();
    if (const std::optional<TimelineHit> hit = plotLayout().hit(at.x(), at.y(), view_, model_)) {
        Q_EMIT pictureChosen(hit->picture.position);
    }
}

void CTimelineWindow::wheelEvent(QWheelEvent* event) {
    const TimelineLayout layout = plotLayout();
    const int notches = event->angleDelta().y();
    if (notches == 0 || !(layout.plot.width > 0) || model_.empty()) {
        return;
    }
    // A pointer beside the plot counts as being on its nearer edge.
    const double fraction =
        std::clamp((event->position().x() - layout.plot.left) / layout.plot.width, 0.0, 1.0);
    // A notch is 120 units: 120 gives a factor of 1.25, -120 gives 0.8 and a finer step of 60
    // about 1.12.
    view_ = view_.zoomedAt(fraction, std::pow(kWheelStep, notches / 120.0), model_);
    viewChosen_ = true;
    update();
    event->accept();
}

namespace {

// Home and Escape are the window's own; the panel's keys work here too.
bool ownKey(const QKeyEvent& event, Qt::Key key) {
    return event.key() == key && event.modifiers() == Qt::NoModifier;
}

} // namespace

void CTimelineWindow::keyPressEvent(QKeyEvent* event) {
    if (ownKey(*event, Qt::Key_Home)) {
        view_ = TimelineView::whole(model_);
        // With the flag cleared, later snapshots fit the view to the whole recording again.
        viewChosen_ = false;
        update();
        return;
    }
    if (ownKey(*event, Qt::Key_Escape)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString CTimelineWindow::toolTipAt(QPointF point) const {
    const std::optional<TimelineHit> hit = plotLayout().hit(point.x(), point.y(), view_, model_);
    if (!hit || snapshot_ == nullptr) {
        return {};
    }
    const std::vector<IndexEntry>& entries = snapshot_->index.entries();
    // A binary search, which needs the entries in ascending order of position. It finds the first
    // entry not before the picture, so equality is still tested below.
    const auto entry =
        std::partition_point(entries.begin(), entries.end(), [&](const IndexEntry& e) {
            return e.position < hit->picture.position;
        });
    QString time = QStringLiteral("-");
    if (entry != entries.end() && entry->position == hit->picture.position && entry->hasTime) {
        time = QString::fromStdString(localTimeText(entry->local));
    }
    QString tip = time + QLatin1Char('\n') +
                  platform::qt::fromAnsi(model_.rows()[static_cast<size_t>(hit->row)].label) +
                  QLatin1Char('\n') + text("tl-position", language_).arg(hit->picture.position);
    // At most one mark is named: altered goes before unreadable, and unreadable before unchecked.
    if ((hit->picture.marks & kMarkAltered) != 0) {
        tip += QLatin1Char('\n') + text("rep-kaltered", language_);
    } else if ((hit->picture.marks & kMarkUnreadable) != 0) {
        tip += QLatin1Char('\n') + text("rep-kunreadable", language_);
    } else if ((hit->picture.marks & kMarkUnchecked) != 0) {
        tip += QLatin1Char('\n') + text("tl-unchecked", language_);
    }
    return tip;
}

bool CTimelineWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken before the panel's shortcuts of the same keys.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (ownKey(*key, Qt::Key_Home) || ownKey(*key, Qt::Key_Escape)) {
            // Accepting the override makes Qt deliver the key to keyPressEvent as an ordinary
            // press instead of running a shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}
