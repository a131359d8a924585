/*
 * Paints a TimelineModel in layers, where the later ones cover the earlier. paintTimeline gets the
 * rectangles from timelineLayout, then draws labels, axis, rows, clock jumps, the shown position,
 * the frame and the legend. Text sizes and spacing follow style.line, while times become x
 * positions through the layout's xOf. The device scale decides how many columns a row has and
 * keeps thin marks at least a device pixel wide. The caller's painter state is saved at the start
 * and restored on both ways out.
 */
#include "evidence/qt/timeline_painter.h"

#include "platform/qt/ansi_text.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The most pixel columns a row is split into, whatever the device's resolution.
constexpr int kMaxColumns = 8192;

QString text(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

QRectF rectOf(const PlotRect& r) {
    return {r.left, r.top, r.width, r.height};
}

// Device pixels per painter unit across.
double deviceScale(const QPainter& painter) {
    // A painter scaled by 2 on a device with ratio 1.5 gives 3, so one device pixel is 1 / 3 unit.
    // The lower limit keeps 1 / scale finite when the transform has no horizontal scale, as after
    // a quarter turn.
    const double scale = std::abs(painter.worldTransform().m11());
    const QPaintDevice* device = painter.device();
    const double ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
    return std::max(scale, 1e-6) * ratio;
}

void paintRows(QPainter& painter, const TimelineLayout& layout, const TimelineModel& model,
               const TimelineView& view, double scale) {
    // About one column per device pixel: a plot 800.4 units wide at scale 1 gets 801 columns, each
    // slightly narrower than a unit. Above the limit the columns become wider than a pixel
    // instead.
    const int columns =
        std::clamp(static_cast<int>(std::ceil(layout.plot.width * scale)), 1, kMaxColumns);
    const double columnWidth = layout.plot.width / columns;
    std::vector<ColumnAggregate> cells(static_cast<size_t>(columns));
    for (int r = 0; r < layout.rows; ++r) {
        const TimelineRow& row = model.rows()[static_cast<size_t>(r)];
        const QRectF band = rectOf(layout.row(r));
        painter.fillRect(band, TimelineColours::rowBand);
        // Gaps that touch within a device pixel are filled as one.
        std::optional<std::pair<double, double>> shade;
        const auto fillShade = [&] {
            if (shade && shade->second > shade->first) {
                painter.fillRect(
                    QRectF(shade->first, band.top(), shade->second - shade->first, band.height()),
                    TimelineColours::gap);
            }
        };
        // Each gap is cut to the band, and one outside the view ends with right <= left and is
        // skipped. A gap is compared with the latest shade alone, so the gaps have to come in
        // order of their start. At scale 1, 10 to 20 and 20.6 to 30 merge into 10 to 30, while a
        // gap starting at 22 gets a shade of its own.
        for (const auto& [from, to] : row.gaps) {
            const double left = std::max(layout.xOf(static_cast<double>(from), view), band.left());
            const double right = std::min(layout.xOf(static_cast<double>(to), view), band.right());
            if (right <= left) {
                continue;
            }
            if (shade && left <= shade->second + 1 / scale) {
                shade->second = std::max(shade->second, right);
            } else {
                fillShade();
                shade.emplace(left, right);
            }
        }
        // The last shade is still pending when the loop ends.
        fillShade();

        // One bar per column: its height grows with the pictures in it, so that a single
        // picture is a tick and a dense stretch a solid band. Its colour: altered before
        // unreadable before the rest; pale while none of its checksums is known.
        model.aggregate(r, view.fromMs, view.toMs, cells);
        // The fullest column of this row sets the scale, so bar heights can be compared within a
        // row but not between rows.
        int most = 1;
        for (const ColumnAggregate& c : cells) {
            most = std::max(most, c.pictures);
        }
        // The strip at the top that bars leave free for the triangles: with a band of 40 and a
        // line of 16 it is the smaller of 12 and 7.2.
        const double marker = std::min(band.height() * 0.3, layout.line * 0.45);
        for (int c = 0; c < columns; ++c) {
            const ColumnAggregate& cell = cells[static_cast<size_t>(c)];
            if (cell.pictures == 0) {
                continue;
            }
            const double x = layout.plot.left + c * columnWidth;
            // Logarithmic, so that sparse columns stay visible beside dense ones. With 100
            // pictures in the fullest column, 1 picture gives about 0.49, 10 give about 0.71 and
            // 100 give 1. When no column has more than one picture, each bar has full height.
            const double fullness =
                most <= 1 ? 1.0 : 0.4 + 0.6 * std::log1p(cell.pictures) / std::log1p(most);
            const double height = (band.height() - marker) * fullness;
            QColor colour = TimelineColours::picture;
            if (cell.altered > 0) {
                colour = TimelineColours::altered;
            } else if (cell.unreadable > 0) {
                colour = TimelineColours::unreadable;
            } else if (cell.unchecked == cell.pictures) {
                colour = TimelineColours::unchecked;
            }
            // At least one device pixel wide, because a slightly narrower bar could fall between
            // pixels with antialiasing off.
            painter.fillRect(
                QRectF(x, band.bottom() - height, std::max(columnWidth, 1 / scale), height),
                colour);
            if (cell.altered > 0 || cell.unreadable > 0) {
                // A triangle above the bar, so that one damaged picture shows at any zoom.
                const double middle = x + columnWidth / 2;
                QPainterPath mark;
                mark.moveTo(middle, band.top() + marker);
                mark.lineTo(middle - marker * 0.7, band.top());
                mark.lineTo(middle + marker * 0.7, band.top());
                mark.closeSubpath();
                painter.fillPath(mark, colour);
            }
        }
    }
}

void paintLabels(QPainter& painter, const TimelineLayout& layout, const TimelineModel& model) {
    const QFontMetricsF metrics(painter.font());
    painter.setPen(QPen(Qt::black, 0));
    for (int r = 0; r < layout.rows; ++r) {
        const PlotRect band = layout.row(r);
        // Ends 0.3 line short of the plot. timelineLayout asks for 0.6 line more than the widest
        // label, so names are shortened only where the column turns out narrower than that.
        const QRectF box(layout.area.left, band.top, layout.labelWidth - layout.line * 0.3,
                         band.height);
        const QString label = platform::qt::fromAnsi(model.rows()[static_cast<size_t>(r)].label);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(label, Qt::ElideRight, box.width()));
    }
}

void paintAxis(QPainter& painter, const TimelineLayout& layout, const TimelineModel& model,
               const TimelineView& view) {
    const QFontMetricsF metrics(painter.font());
    // The widest form of a time label plus 30 percent, passed on as the least distance between
    // ticks: a label of 60 units asks for 78.
    const double minSpacing = metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) * 1.3;
    const std::vector<TimeTick> ticks =
        timeTicks(view, model.localOffsetMs(), layout.plot.width, minSpacing);
    const QRectF plot = rectOf(layout.plot);
    for (const TimeTick& tick : ticks) {
        const double x = layout.xOf(tick.ms, view);
        painter.setPen(QPen(QColor(200, 200, 205), 0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + layout.line * 0.25));
        const auto centred = [&](const std::string& label, double top) {
            const QString shown = QString::fromStdString(label);
            const double width = metrics.horizontalAdvance(shown);
            // Centred under the tick, but kept inside the area: a label 60 wide at x = 20 would
            // start at -10 and is moved to 0 when the area begins there.
            const double left =
                std::clamp(x - width / 2, layout.area.left, layout.area.right() - width);
            painter.drawText(QRectF(left, top, width + 1, layout.line * 0.8),
                             Qt::AlignLeft | Qt::AlignVCenter, shown);
        };
        centred(tick.label, layout.axis.top + layout.line * 0.2);
        if (!tick.dateLabel.empty()) {
            centred(tick.dateLabel, layout.axis.top + layout.line * 1.05);
        }
    }
}

// The legend names what the plot can show: the pale pictures only while checksums are
// missing, the shown picture's line only where there is one.
void paintLegend(QPainter& painter, const TimelineLayout& layout, Language language, bool unchecked,
                 bool shown) {
    const QFontMetricsF metrics(painter.font());
    // The order is also the priority, since entries are drawn from the left until one does not
    // fit.
    const struct {
        const QColor& colour;
        const char* key;
        bool wanted;
    } items[] = {
        {TimelineColours::picture, "rep-pictures", true},
        {TimelineColours::unchecked, "tl-unchecked", unchecked},
        {TimelineColours::gap, "rep-gap", true},
        {TimelineColours::clockBack, "rep-clockback", true},
        {TimelineColours::unreadable, "rep-kunreadable", true},
        {TimelineColours::altered, "rep-kaltered", true},
        {TimelineColours::shown, "tl-shown", shown},
    };
    double x = layout.legend.left + layout.labelWidth;
    const double box = layout.line * 0.6;
    const double middle = layout.legend.top + layout.legend.height / 2;
    for (const auto& item : items) {
        if (!item.wanted) {
            continue;
        }
        const QString label = text(item.key, language);
        // Stops at the first entry that would pass the right edge; a shorter one after it is not
        // tried.
        if (x + box + metrics.horizontalAdvance(label) > layout.legend.right()) {
            break;
        }
        painter.fillRect(QRectF(x, middle - box / 2, box, box), item.colour);
        x += box + layout.line * 0.25;
        painter.setPen(QPen(Qt::black, 0));
        painter.drawText(QRectF(x, layout.legend.top, metrics.horizontalAdvance(label) + 1,
                                layout.legend.height),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
        x += metrics.horizontalAdvance(label) + layout.line * 0.8;
    }
}

} // namespace

QFont timelineFont(double line) {
    QFont font(QStringLiteral("Liberation Sans"));
    // A pixel size counts in painter units, so text keeps its proportion to the plot at any
    // resolution. A line of 16 gives 10, and the lower limit is there because Qt wants a size
    // above zero.
    font.setPixelSize(std::max(1, static_cast<int>(line * 0.68)));
    return font;
}

TimelineLayout timelineLayout(const QRectF& area, const TimelineModel& model,
                              const TimelineStyle& style) {
    // Measured with the font that paintTimeline draws with; with another one the label column
    // would not match its texts.
    const QFontMetricsF metrics(timelineFont(style.line));
    double widest = 0;
    for (const TimelineRow& row : model.rows()) {
        widest = std::max(widest, metrics.horizontalAdvance(platform::qt::fromAnsi(row.label)));
    }
    return layoutTimeline({area.left(), area.top(), area.width(), area.height()},
                          static_cast<int>(model.rows().size()), style.line,
                          widest + style.line * 0.6, style.legend);
}

void paintTimeline(QPainter& painter, const QRectF& area, const TimelineModel& model,
                   const TimelineView& view, const TimelineStyle& style) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(timelineFont(style.line));
    painter.fillRect(area, Qt::white);
    const TimelineLayout layout = timelineLayout(area, model, style);
    const QRectF plot = rectOf(layout.plot);
    const double scale = deviceScale(painter);
    // Written as negated comparisons so that a NaN size or span ends here too. What follows
    // divides by the plot's width and needs a span of time; without them just a frame with a dash
    // is drawn.
    if (model.empty() || !(plot.width() > 0) || !(plot.height() > 0) || !(view.span() > 0)) {
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(plot);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("-"));
        painter.restore();
        return;
    }
    paintLabels(painter, layout, model);
    // A second save, so that the clipping can be dropped before the frame and the legend. The axis
    // is clipped to the whole area because its labels lie below the plot; the rows and lines after
    // it are held to the plot itself.
    painter.save();
    painter.setClipRect(area);
    paintAxis(painter, layout, model, view);
    painter.setClipRect(plot);
    // Comes after the axis, so the opaque row bands cover the grid lines where they cross.
    paintRows(painter, layout, model, view, scale);

    // Clock jumps back: a dashed line where the clock landed, across every row.
    painter.setPen(
        QPen(TimelineColours::clockBack, std::max(2 / scale, layout.line * 0.1), Qt::DashLine));
    // One line per device column, however many jumps land in it.
    double lastColumn = -1;
    for (const ClockJump& jump : model.clockJumps()) {
        const double x = layout.xOf(static_cast<double>(jump.toMs), view);
        const double column = std::floor(x * scale);
        // Compares with the last drawn column, so jumps falling on pixels 5, 5 and 9 give two
        // lines. Jumps outside the plot do not change lastColumn.
        if (x < plot.left() || x > plot.right() || column == lastColumn) {
            continue;
        }
        lastColumn = column;
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    if (style.shownPosition) {
        // A position the model does not find gets no line.
        if (const std::optional<TimelineHit> shown = model.find(*style.shownPosition)) {
            const double x = layout.xOf(static_cast<double>(shown->picture.timeMs), view);
            painter.setPen(QPen(TimelineColours::shown, std::max(2 / scale, layout.line * 0.1)));
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    painter.restore();

    painter.setPen(QPen(Qt::black, 0));
    // The frame is drawn over the finished rows, so a brush left set by the caller would fill the
    // plot and hide them.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
    if (style.legend) {
        paintLegend(painter, layout, style.language, model.hasUnchecked(),
                    style.shownPosition.has_value());
    }
    painter.restore();
}
