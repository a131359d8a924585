/*
 * Turns an index and its anomalies into sorted rows once, and then answers questions about them by
 * binary search. The constructor sorts each row by time, adds running counts of the marks and
 * builds a second list sorted by position; aggregate() and nearest() rely on the first order,
 * find() on the second. Views are plain values: zooming and panning return a new one held inside
 * the whole recording. The layout converts between points and times, and its hit test joins both
 * halves by passing the row and time under a point to nearest(). Times are UTC milliseconds since
 * 1601 throughout; only the tick scale shifts them to wall-clock time.
 */
#include "evidence/timeline_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDays1601To1970 = 134774;
// The most ticks a scale holds, whatever the width asked for.
constexpr size_t kMaxTicks = 4096;

// Must stay ascending, because tickStepMs takes the first step that is wide enough and falls back
// to the last. From 7 days up every step is a whole number of weeks. Multiples count from
// 1601-01-01, a Monday, so these ticks fall on Mondays.
constexpr int64_t kTickSteps[] = {1,
                                  2,
                                  5,
                                  10,
                                  20,
                                  50,
                                  100,
                                  200,
                                  500,
                                  kSecond,
                                  2 * kSecond,
                                  5 * kSecond,
                                  10 * kSecond,
                                  15 * kSecond,
                                  30 * kSecond,
                                  kMinute,
                                  2 * kMinute,
                                  5 * kMinute,
                                  10 * kMinute,
                                  15 * kMinute,
                                  30 * kMinute,
                                  kHour,
                                  2 * kHour,
                                  3 * kHour,
                                  6 * kHour,
                                  12 * kHour,
                                  kDay,
                                  2 * kDay,
                                  7 * kDay,
                                  14 * kDay,
                                  28 * kDay,
                                  91 * kDay,
                                  364 * kDay,
                                  3640 * kDay};

// Rounds towards minus infinity, where C++ division rounds towards zero: floorDiv(-1, kDay) is -1,
// not 0. b must not be 0.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The first matching case wins, so a picture carries at most one of these three marks and the
// counts per column never overlap. A missing record counts as unreadable only once the entry has
// been checked. The constructor adds kMarkNoTime on top.
uint8_t marksOf(const IndexEntry& e) {
    if (e.altered()) {
        return kMarkAltered;
    }
    if (!e.headerValid() || (e.checked && !e.recordRead)) {
        return kMarkUnreadable;
    }
    return e.checked ? 0 : kMarkUnchecked;
}

std::string rowLabel(int camera, const std::string& name) {
    if (camera < 0) {
        return "?";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02d: ", camera + 1);
    std::string label = text + name;
    // Also takes the blank after the colon when there is no name, which leaves "01:".
    while (!label.empty() && label.back() == ' ') {
        label.pop_back();
    }
    return label;
}

// Position breaks ties, so pictures of the same moment have a fixed order. The row sort and the
// choice between rows in nearest() both use it.
bool earlier(const TimelinePicture& a, const TimelinePicture& b) {
    return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.position < b.position;
}

} // namespace

TimelineModel::TimelineModel(const TrackIndex& index, const std::vector<Anomaly>& anomalies) {
    std::map<int, TimelineRow> byCamera; // camera -1 sorts first; moved last below
    std::optional<int64_t> lastTime;
    std::vector<std::pair<int, TimelinePicture>> waiting; // before the first picture with a time
    std::map<int, std::string> names; // the first name each camera's headers give
    bool offsetKnown = false;
    for (const IndexEntry& e : index.entries()) {
        // With an invalid header the entry's camera number is not used, whatever it holds.
        const int camera = e.headerValid() ? e.camera : -1;
        TimelineRow& row = byCamera[camera];
        row.camera = camera;
        if (!e.cameraName.empty()) {
            names.emplace(camera, e.cameraName);
        }
        TimelinePicture picture{0, e.position, marksOf(e)};
        if (e.hasTime) {
            picture.timeMs = e.timeMs;
            lastTime = e.timeMs;
            // Only the first entry with a time is asked, and the flag is set even when its local
            // time is refused, which leaves the offset at 0. A local 18:10 for 17:10 UTC gives
            // 3600000. The whole scale uses this one value.
            if (!offsetKnown) {
                TimeStamp wall;
                if (wall.setLocal(e.local.day, e.local.month, e.local.year, e.local.hour,
                                  e.local.minute, e.local.second, e.local.millisecond, true)) {
                    localOffsetMs_ = wall.toMs() - e.timeMs;
                }
                offsetKnown = true;
            }
            // The first time found is given to all pictures recorded before it, each in its own
            // camera's row.
            for (auto& [c, p] : waiting) {
                p.timeMs = e.timeMs;
                byCamera[c].pictures.push_back(p);
            }
            waiting.clear();
        } else {
            picture.marks |= kMarkNoTime;
            if (!lastTime) {
                // Not added to the row yet: it would go in with time 0 and stretch the plot back
                // to 1601.
                waiting.emplace_back(camera, picture);
                continue;
            }
            // The last time seen in index order, whichever camera it came from.
            picture.timeMs = *lastTime;
        }
        row.pictures.push_back(picture);
    }
    // Without any time at all the pictures stand at 0.
    for (auto& [c, p] : waiting) {
        byCamera[c].pictures.push_back(p);
    }

    // The map runs by camera number, so the rows come out in that order. From here on the row
    // numbers are final, and both the position list and the gaps depend on them.
    for (auto& [camera, row] : byCamera) {
        row.label = rowLabel(camera, names[camera]);
        if (camera >= 0) {
            rows_.push_back(std::move(row));
        }
    }
    if (auto unknown = byCamera.find(-1); unknown != byCamera.end()) {
        rows_.push_back(std::move(unknown->second));
    }
    bool first = true;
    for (size_t r = 0; r < rows_.size(); ++r) {
        TimelineRow& row = rows_[r];
        // Must come before the counts and the position list, which both store indices into the
        // sorted pictures.
        std::sort(row.pictures.begin(), row.pictures.end(), earlier);
        // One element more than there are pictures, so the marks in [lo, hi) are before[hi] -
        // before[lo], even for hi at the end. With altered pictures at 1 and 3 of four,
        // alteredBefore is 0, 0, 1, 1, 2, and the range [1, 4) gives 2 - 0 = 2.
        row.unreadableBefore.assign(row.pictures.size() + 1, 0);
        row.alteredBefore.assign(row.pictures.size() + 1, 0);
        row.uncheckedBefore.assign(row.pictures.size() + 1, 0);
        for (size_t i = 0; i < row.pictures.size(); ++i) {
            const TimelinePicture& p = row.pictures[i];
            row.unreadableBefore[i + 1] =
                row.unreadableBefore[i] + ((p.marks & kMarkUnreadable) != 0 ? 1 : 0);
            row.alteredBefore[i + 1] =
                row.alteredBefore[i] + ((p.marks & kMarkAltered) != 0 ? 1 : 0);
            row.uncheckedBefore[i + 1] =
                row.uncheckedBefore[i] + ((p.marks & kMarkUnchecked) != 0 ? 1 : 0);
            byPosition_.push_back({p.position, static_cast<int>(r), static_cast<int>(i)});
        }
        hasUnchecked_ = hasUnchecked_ || row.uncheckedBefore.back() > 0;
        if (!row.pictures.empty()) {
            // The first row with pictures sets both ends outright; otherwise the initial 0 would
            // always win the minimum.
            startMs_ = first ? row.pictures.front().timeMs
                             : std::min(startMs_, row.pictures.front().timeMs);
            endMs_ =
                first ? row.pictures.back().timeMs : std::max(endMs_, row.pictures.back().timeMs);
            first = false;
        }
    }
    std::sort(byPosition_.begin(), byPosition_.end(),
              [](const Placed& a, const Placed& b) { return a.position < b.position; });

    // Runs last because find() needs the finished rows and the sorted position list. Other kinds
    // are passed over here, as altered pictures already show through their marks.
    for (const Anomaly& a : anomalies) {
        if (a.positions.size() < 2 ||
            (a.kind != AnomalyKind::Gap && a.kind != AnomalyKind::ClockBack)) {
            continue;
        }
        const std::optional<TimelineHit> from = find(static_cast<int32_t>(a.positions[0]));
        const std::optional<TimelineHit> to = find(static_cast<int32_t>(a.positions[1]));
        if (!from || !to) {
            continue;
        }
        if (a.kind == AnomalyKind::Gap) {
            // The gap belongs to the row of the picture before it.
            rows_[static_cast<size_t>(from->row)].gaps.emplace_back(from->picture.timeMs,
                                                                    to->picture.timeMs);
        } else {
            clockJumps_.push_back({from->picture.timeMs, to->picture.timeMs, to->picture.position});
        }
    }
    // In time order, so that drawing can merge what falls into one pixel.
    for (TimelineRow& row : rows_) {
        std::sort(row.gaps.begin(), row.gaps.end());
    }
    std::sort(clockJumps_.begin(), clockJumps_.end(),
              [](const ClockJump& a, const ClockJump& b) { return a.toMs < b.toMs; });
}

void TimelineModel::aggregate(int row, double fromMs, double toMs,
                              std::span<ColumnAggregate> columns) const {
    // Cleared before the checks, so an unknown row or an empty stretch of time leaves zeros and
    // not the caller's old values.
    std::fill(columns.begin(), columns.end(), ColumnAggregate{});
    // Written as a negation so that a NaN bound is refused as well.
    if (row < 0 || static_cast<size_t>(row) >= rows_.size() || columns.empty() ||
        !(toMs > fromMs)) {
        return;
    }
    const TimelineRow& r = rows_[static_cast<size_t>(row)];
    const double width = (toMs - fromMs) / static_cast<double>(columns.size());
    // Index of the first picture at or after the bound. The bounds only rise, so each search
    // starts where the last one ended, and the cost depends on the columns far more than on the
    // pictures.
    auto from = [&](size_t start, double bound) {
        return static_cast<size_t>(
            std::partition_point(r.pictures.begin() + static_cast<ptrdiff_t>(start),
                                 r.pictures.end(),
                                 [bound](const TimelinePicture& p) {
                                     return static_cast<double>(p.timeMs) < bound;
                                 }) -
            r.pictures.begin());
    };
    size_t lo = from(0, fromMs);
    for (size_t c = 0; c < columns.size(); ++c) {
        // The last column ends at toMs itself, so rounding in the multiplication cannot lose
        // pictures at the edge. For 0 to 1000 in four columns the bounds are 250, 500, 750 and
        // 1000, and a picture at 250 counts in the second column.
        const double bound =
            c + 1 == columns.size() ? toMs : fromMs + width * static_cast<double>(c + 1);
        const size_t hi = from(lo, bound);
        columns[c] = {static_cast<int32_t>(hi - lo),
                      r.unreadableBefore[hi] - r.unreadableBefore[lo],
                      r.alteredBefore[hi] - r.alteredBefore[lo],
                      r.uncheckedBefore[hi] - r.uncheckedBefore[lo]};
        lo = hi;
    }
}

std::optional<TimelineHit> TimelineModel::nearest(int row, double timeMs) const {
    // Asks each row in turn through the single-row case below and keeps the closest answer. Equal
    // distances are settled by time, then position.
    if (row < 0) {
        std::optional<TimelineHit> best;
        for (size_t r = 0; r < rows_.size(); ++r) {
            const std::optional<TimelineHit> candidate = nearest(static_cast<int>(r), timeMs);
            if (!candidate) {
                continue;
            }
            const double d = std::abs(static_cast<double>(candidate->picture.timeMs) - timeMs);
            const double bestD =
                best ? std::abs(static_cast<double>(best->picture.timeMs) - timeMs) : 0;
            if (!best || d < bestD || (d == bestD && earlier(candidate->picture, best->picture))) {
                best = candidate;
            }
        }
        return best;
    }
    if (static_cast<size_t>(row) >= rows_.size() ||
        rows_[static_cast<size_t>(row)].pictures.empty()) {
        return std::nullopt;
    }
    const std::vector<TimelinePicture>& pictures = rows_[static_cast<size_t>(row)].pictures;
    // The first picture at or after the time. If it is the very first of the row, it has no rival
    // and is taken as it is.
    const auto after =
        std::partition_point(pictures.begin(), pictures.end(), [timeMs](const TimelinePicture& p) {
            return static_cast<double>(p.timeMs) < timeMs;
        });
    auto chosen = after;
    if (after == pictures.end()) {
        chosen = after - 1;
    } else if (after != pictures.begin()) {
        // The last picture before the time, the first of its moment.
        auto before = after - 1;
        // Pictures of one moment are sorted by position, so walking back ends at the lowest
        // position of that moment.
        while (before != pictures.begin() && (before - 1)->timeMs == before->timeMs) {
            --before;
        }
        // The <= gives a tie to the earlier picture: between 1000 and 2000, a time of 1500 picks
        // 1000 and 1501 picks 2000.
        if (timeMs - static_cast<double>(before->timeMs) <=
            static_cast<double>(after->timeMs) - timeMs) {
            chosen = before;
        }
    }
    return TimelineHit{row, *chosen};
}

std::optional<TimelineHit> TimelineModel::find(int32_t position) const {
    const auto it =
        std::partition_point(byPosition_.begin(), byPosition_.end(),
                             [position](const Placed& p) { return p.position < position; });
    if (it == byPosition_.end() || it->position != position) {
        return std::nullopt;
    }
    return TimelineHit{
        it->row, rows_[static_cast<size_t>(it->row)].pictures[static_cast<size_t>(it->index)]};
}

TimelineView TimelineView::whole(const TimelineModel& model) {
    const double start = static_cast<double>(model.startMs());
    const double end = static_cast<double>(model.endMs());
    // At least one second, so a recording with a single moment, or none, still has a width to
    // divide by. The factor 0.51 on each side of the middle adds 1 % at both ends: 100 s of
    // recording gives a view of 102 s.
    const double span = std::max(end - start, 1000.0);
    const double middle = (start + end) / 2;
    const double half = span * 0.51;
    return {middle - half, middle + half};
}

namespace {

// Shifts a view that sticks out instead of cutting it, so its span, and with it the zoom, stays
// the same. A view at least as wide as the whole becomes the whole, which leaves room for the
// shift in the other cases.
TimelineView keptInside(TimelineView view, const TimelineView& whole) {
    if (view.span() >= whole.span()) {
        return whole;
    }
    if (view.fromMs < whole.fromMs) {
        view = {whole.fromMs, whole.fromMs + view.span()};
    } else if (view.toMs > whole.toMs) {
        view = {whole.toMs - view.span(), whole.toMs};
    }
    return view;
}

} // namespace

TimelineView TimelineView::zoomedAt(double fraction, double factor,
                                    const TimelineModel& model) const {
    const TimelineView all = whole(model);
    // Zero, negative and NaN factors leave the view as it is.
    if (!(factor > 0)) {
        return *this;
    }
    const double at = fromMs + fraction * span();
    // The whole view spans at least 1020 ms, so the upper limit is always above kMinSpanMs, as
    // std::clamp requires.
    const double newSpan = std::clamp(span() / factor, kMinSpanMs, all.span());
    // Places the new span so that the same fraction of it lies before the fixed moment. For a view
    // of 0 to 1000, fraction 0.25 and factor 2, the moment is 250, the span 500 and the start 125,
    // and 125 + 0.25 * 500 is 250 again. Near the ends of the recording the shift that follows can
    // still move it.
    const double from = at - fraction * newSpan;
    return keptInside({from, from + newSpan}, all);
}

TimelineView TimelineView::pannedBy(double fraction, const TimelineModel& model) const {
    const double shift = fraction * span();
    return keptInside({fromMs + shift, toMs + shift}, whole(model));
}

// For 60 s on a width of 600 with a spacing of 80, a step needs at least 8000 ms, so 10 s is
// chosen and the ticks stand 100 apart. The largest step is the answer when none is wide enough or
// the view or width is empty.
int64_t tickStepMs(const TimelineView& view, double width, double minSpacing) {
    if (width > 0 && view.span() > 0) {
        for (const int64_t step : kTickSteps) {
            if (static_cast<double>(step) / view.span() * width >= minSpacing) {
                return step;
            }
        }
    }
    return kTickSteps[std::size(kTickSteps) - 1];
}

CalendarTime calendarOfMs(int64_t ms) {
    // Rounded down, so the time within the day is never negative, even before 1601.
    const int64_t days = floorDiv(ms, kDay);
    const int64_t inDay = ms - days * kDay;
    // Civil date from days since 1970 (proleptic Gregorian).
    const int64_t z = days - kDays1601To1970 + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // 400-year era, 0 to 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March year that began before them, hence the extra 1.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    CalendarTime t;
    t.year = static_cast<int>(year);
    t.month = static_cast<int>(month);
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.hour = static_cast<int>(inDay / kHour);
    t.minute = static_cast<int>(inDay / kMinute % 60);
    t.second = static_cast<int>(inDay / kSecond % 60);
    t.millisecond = static_cast<int>(inDay % kSecond);
    return t;
}

std::vector<TimeTick> timeTicks(const TimelineView& view, int64_t localOffsetMs, double width,
                                double minSpacing) {
    std::vector<TimeTick> ticks;
    if (!(view.span() > 0) || !(width > 0)) {
        return ticks;
    }
    const int64_t step = tickStepMs(view, width, minSpacing);
    // The multiples are sought in wall-clock time, so that ticks stand on full local hours and
    // local midnights. With an offset of one hour, a day tick stands at 23:00 UTC.
    const double localFrom = view.fromMs + static_cast<double>(localOffsetMs);
    const double localTo = view.toMs + static_cast<double>(localOffsetMs);
    int64_t wall = static_cast<int64_t>(std::ceil(localFrom / static_cast<double>(step))) * step;
    CalendarTime previous{};
    // Counting in whole milliseconds keeps rounding errors from adding up along the scale. The
    // limit on the count ends the loop when a tiny minSpacing would ask for far too many ticks.
    for (; static_cast<double>(wall) <= localTo && ticks.size() < kMaxTicks; wall += step) {
        const CalendarTime t = calendarOfMs(wall);
        char time[32];
        char date[32];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
        if (step >= kDay) {
            std::snprintf(time, sizeof time, "%s", date);
        } else if (step >= kMinute) {
            std::snprintf(time, sizeof time, "%02d:%02d", t.hour, t.minute);
        } else if (step >= kSecond) {
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        } else {
            std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                          t.millisecond);
        }
        // Shifted back to UTC, because the view and xOf count in it.
        TimeTick tick{static_cast<double>(wall - localOffsetMs), time, {}};
        // Day steps already carry the date as their label. The test for an empty list makes the
        // first tick show its date without relying on previous, which holds nothing yet.
        if (step < kDay && (ticks.empty() || t.day != previous.day || t.month != previous.month ||
                            t.year != previous.year)) {
            tick.dateLabel = date;
        }
        previous = t;
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

PlotRect TimelineLayout::row(int r) const {
    return {plot.left, plot.top + r * (rowHeight + rowGap) + rowGap / 2, plot.width, rowHeight};
}

int TimelineLayout::rowAt(double y) const {
    const double pitch = rowHeight + rowGap;
    if (rows <= 0 || !(pitch > 0) || y < plot.top || y >= plot.bottom()) {
        return -1;
    }
    const int r = static_cast<int>((y - plot.top) / pitch);
    // With rows 40 high and gaps of 10 the pitch is 50. At 52 below the top, r is 1 and within is
    // 2, inside the upper half gap of 5, so the result is -1; at 60, within is 10 and row 1 is
    // hit.
    const double within = y - plot.top - r * pitch;
    return r < rows && within >= rowGap / 2 && within < rowGap / 2 + rowHeight ? r : -1;
}

double TimelineLayout::xOf(double ms, const TimelineView& view) const {
    return plot.left + (ms - view.fromMs) / view.span() * plot.width;
}

// The inverse of xOf. It divides by the plot's width, which must not be 0; hit() ensures this,
// since a plot without width contains no point.
double TimelineLayout::timeAt(double x, const TimelineView& view) const {
    return view.fromMs + (x - plot.left) / plot.width * view.span();
}

std::optional<TimelineHit> TimelineLayout::hit(double x, double y, const TimelineView& view,
                                               const TimelineModel& model) const {
    if (!plot.contains(x, y)) {
        return std::nullopt;
    }
    // rowAt's -1 for a point between rows is also nearest's sign for searching every row, so it is
    // passed on unchanged.
    return model.nearest(rowAt(y), timeAt(x, view));
}

TimelineLayout layoutTimeline(const PlotRect& area, int rows, double line, double labelWidth,
                              bool legend) {
    TimelineLayout l;
    l.area = area;
    l.line = line;
    l.rows = std::max(rows, 0);
    // Long labels get at most a third of the width, which leaves the plot the rest.
    l.labelWidth = std::min(labelWidth, area.width / 3);
    const double axisHeight = 2 * line;
    const double legendHeight = legend ? 1.5 * line : 0;
    // The plot takes what the axis and the legend leave. A height of 200 with a line of 10 gives
    // 20 to the axis, 15 to the legend and 165 to the plot.
    l.plot = {area.left + l.labelWidth, area.top, std::max(0.0, area.width - l.labelWidth),
              std::max(0.0, area.height - axisHeight - legendHeight)};
    l.axis = {l.plot.left, l.plot.bottom(), l.plot.width, axisHeight};
    l.legend = {area.left, l.axis.bottom(), area.width, legendHeight};
    if (l.rows > 0) {
        const double pitch = l.plot.height / l.rows;
        // Limited both ways: crowded rows lose no more than a quarter of their pitch, and tall
        // rows get no wide empty strips. A plot of 165 with three rows and a line of 10 has a
        // pitch of 55, gaps of 6 and rows of 49.
        l.rowGap = std::min(pitch * 0.25, line * 0.6);
        l.rowHeight = pitch - l.rowGap;
    }
    return l;
}
