/*
 * Paints the plot in layers, and the order of the code is the order of stacking. A first pass over
 * the entries finds the cameras and the earliest and latest time, and from these come the two
 * mappings, time to x and row to band, that the later layers share. Gap shading goes down first,
 * then the ticks, then the clock lines and triangles, so marks stay visible on top. Anomalies name
 * pictures by position only, so a binary search turns each position back into its entry before it
 * can be placed. The painter's state is saved on entry and restored on both ways out.
 */
#include "evidence/qt/timeline_plot.h"

#include "evidence/picture_evidence.h"
#include "platform/qt/ansi_text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <set>

namespace {

const QColor kTickColour(40, 70, 140);
const QColor kGapColour(230, 60, 40, 90);
const QColor kClockColour(230, 140, 0);
const QColor kAlteredColour(200, 0, 0);

QString label(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

// The times of the index, by position, for the pictures that carry one.
class TimeOfPosition {
public:
    explicit TimeOfPosition(const TrackIndex& index) : entries_(index.entries()) {}
    // Needs the entries in ascending order of position, because it searches by halves. A position
    // that is missing and one whose entry has no time both give null, so callers need a single
    // test before using timeMs.
    const IndexEntry* find(int64_t position) const {
        const auto it =
            std::lower_bound(entries_.begin(), entries_.end(), position,
                             [](const IndexEntry& e, int64_t p) { return e.position < p; });
        return it != entries_.end() && it->position == position && it->hasTime ? &*it : nullptr;
    }

private:
    // Refers to the index's own vector, so the index must outlive this object and the pointers
    // find() returns.
    const std::vector<IndexEntry>& entries_;
};

QString shortTime(const IndexEntry& e) {
    return QString::fromStdString(localTimeText(e.local).substr(0, 19));
}

} // namespace

void drawTimeline(QPainter& painter, const QRectF& area, const TrackIndex& index,
                  const std::vector<Anomaly>& anomalies, Language language) {
    painter.save();
    std::map<int, int> rows; // camera -> row
    const IndexEntry* earliest = nullptr;
    const IndexEntry* latest = nullptr;
    for (const IndexEntry& e : index.entries()) {
        if (!e.hasTime) {
            continue;
        }
        // The 0 is a placeholder: row numbers can only be given once all cameras are known.
        // Cameras whose pictures all lack a time get no row.
        rows.emplace(e.camera, 0);
        earliest = earliest == nullptr || e.timeMs < earliest->timeMs ? &e : earliest;
        latest = latest == nullptr || e.timeMs > latest->timeMs ? &e : latest;
    }
    int row = 0;
    // The map iterates by camera number, so cameras 0, 3 and 7 become rows 0, 1 and 2.
    for (auto& [camera, r] : rows) {
        r = row++;
    }
    // Every size follows from this one. An area 240 high gives a line of 20, a font of 14 pixels,
    // labels 90 wide and a plot 196 high. The 2.2 lines kept free below hold the axis (1) and the
    // legend (1.2).
    const double line = area.height() / 12.0;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(line * 0.7)));
    painter.setFont(font);
    const double labelWidth = line * 4.5;
    const QRectF plot(area.left() + labelWidth, area.top(), area.width() - labelWidth,
                      area.height() - 2.2 * line);
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale of the painter.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    // Without a time there is no scale to draw. Past this point both pointers are set and rows is
    // not empty.
    if (earliest == nullptr) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("-"));
        painter.restore();
        return;
    }
    const double t0 = static_cast<double>(earliest->timeMs);
    // At least 1 ms, so that a track whose pictures share one time does not divide by zero in xOf;
    // its ticks then stand at the left edge.
    const double span = std::max(1.0, static_cast<double>(latest->timeMs) - t0);
    const double rowHeight = plot.height() / std::max<size_t>(rows.size(), 1);
    auto xOf = [&](int64_t ms) {
        return plot.left() + (static_cast<double>(ms) - t0) / span * plot.width();
    };
    auto rowRect = [&](int r) {
        return QRectF(plot.left(), plot.top() + r * rowHeight, plot.width(), rowHeight);
    };

    // Row labels and separators.
    for (const auto& [camera, r] : rows) {
        const QRectF band = rowRect(r);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawText(QRectF(area.left(), band.top(), labelWidth - line * 0.3, band.height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         label("camera", language) + QStringLiteral(" %1").arg(camera + 1));
        if (r > 0) {
            painter.setPen(QPen(Qt::lightGray, 0));
            painter.drawLine(band.topLeft(), band.topRight());
        }
    }

    // Gaps, shaded in their camera's row.
    const TimeOfPosition times(index);
    for (const Anomaly& a : anomalies) {
        if (a.kind != AnomalyKind::Gap || a.positions.size() < 2) {
            continue;
        }
        const IndexEntry* from = times.find(a.positions[0]);
        const IndexEntry* to = times.find(a.positions[1]);
        if (from != nullptr && to != nullptr) {
            // The entry has a time, so the first pass has already given its camera a row and
            // operator[] inserts nothing.
            const QRectF band = rowRect(rows[from->camera]);
            painter.fillRect(QRectF(QPointF(xOf(from->timeMs), band.top()),
                                    QPointF(xOf(to->timeMs), band.bottom())),
                             kGapColour);
        }
    }

    // A tick per picture, at most one per device pixel column and row.
    painter.setPen(QPen(kTickColour, 0));
    // The width of a device pixel in painter units. At a scale of 4 it is 0.25, so x values 10.1
    // and 10.2 both fall in column 40 and share a tick, while 10.3 falls in column 41.
    const double pixel = 1.0 / std::max(1.0, painter.transform().m11());
    std::set<std::pair<int, int64_t>> drawn;
    for (const IndexEntry& e : index.entries()) {
        if (!e.hasTime) {
            continue;
        }
        const double x = xOf(e.timeMs);
        const int r = rows[e.camera];
        // emplace reports false for a column already taken. Ticks of a row look alike, so nothing
        // visible is lost, and the number of lines drawn is bound by the pixels instead of the
        // pictures.
        if (!drawn.emplace(r, static_cast<int64_t>(x / pixel)).second) {
            continue;
        }
        const QRectF band = rowRect(r);
        painter.drawLine(QPointF(x, band.top() + band.height() * 0.2),
                         QPointF(x, band.bottom() - band.height() * 0.2));
    }

    // Clock jumps back: a line across the plot at the later picture; altered pictures: a
    // triangle above their tick.
    for (const Anomaly& a : anomalies) {
        if (a.kind == AnomalyKind::ClockBack && a.positions.size() >= 2) {
            if (const IndexEntry* e = times.find(a.positions[1])) {
                painter.setPen(QPen(kClockColour, line * 0.08, Qt::DashLine));
                painter.drawLine(QPointF(xOf(e->timeMs), plot.top()),
                                 QPointF(xOf(e->timeMs), plot.bottom()));
            }
        } else if (a.kind == AnomalyKind::Altered) {
            if (const IndexEntry* e = times.find(a.positions[0])) {
                const QRectF band = rowRect(rows[e->camera]);
                const double x = xOf(e->timeMs);
                // The triangle points down. With a band 50 high and a line of 20, s is 10: the
                // base is 12 wide and lies 1 below the band's top, the tip 12 below it. The limit
                // of 0.3 shrinks it in low bands.
                const double s = std::min(band.height() * 0.3, line * 0.5);
                QPainterPath mark;
                mark.moveTo(x, band.top() + s * 1.2);
                mark.lineTo(x - s * 0.6, band.top() + 0.1 * s);
                mark.lineTo(x + s * 0.6, band.top() + 0.1 * s);
                mark.closeSubpath();
                painter.fillPath(mark, kAlteredColour);
            }
        }
    }

    // The time axis: the first and last time, and the legend.
    painter.setPen(QPen(Qt::black, 0));
    const QRectF axis(plot.left(), plot.bottom(), plot.width(), line);
    painter.drawText(axis, Qt::AlignLeft | Qt::AlignVCenter, shortTime(*earliest));
    painter.drawText(axis, Qt::AlignRight | Qt::AlignVCenter, shortTime(*latest));
    const QRectF legend(plot.left(), plot.bottom() + line, plot.width(), line * 1.2);
    double x = legend.left();
    // Each call moves the shared x past its box and text, so the order of the calls is the order
    // from left to right.
    auto legendItem = [&](const QColor& colour, const char* key) {
        const double box = line * 0.6;
        painter.fillRect(QRectF(x, legend.center().y() - box / 2, box, box), colour);
        x += box + line * 0.3;
        const QString text = label(key, language);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawText(QRectF(x, legend.top(), legend.width(), legend.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        x += painter.fontMetrics().horizontalAdvance(text) + line;
    };
    legendItem(kTickColour, "rep-pictures");
    legendItem(kGapColour, "rep-gap");
    legendItem(kClockColour, "rep-clockback");
    legendItem(kAlteredColour, "rep-kaltered");
    painter.restore();
}
