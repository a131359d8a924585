// The rules of the timeline plot, without a toolkit: one row per camera with its pictures in
// time order, the gaps and clock jumps to mark, what each pixel column of a row holds, the
// visible stretch of time with its zoom and pan, the ticks of the time scale, where rows and
// axis sit in a drawing area, and which picture a point stands for. The plot's painter and
// the timeline window only turn these into pixels and events.
#pragma once

#include "evidence/anomalies.h"
#include "evidence/track_index.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What a picture shows besides its tick (bits).
enum TimelineMark : uint8_t {
    kMarkUnchecked = 1,  // its data checksum is not known yet
    kMarkUnreadable = 2, // its header or its record cannot be read
    kMarkAltered = 4,    // its data or header does not match its check
    kMarkNoTime = 8,     // placed at the time of the picture recorded before it
};

struct TimelinePicture {
    int64_t timeMs = 0; // milliseconds since 1601 (UTC)
    int32_t position = 0;
    uint8_t marks = 0;
};

struct TimelineRow {
    int camera = -1;   // 0-based; -1 holds the pictures whose header names no camera
    std::string label; // "01: name" (Windows-1252), "?" for camera -1
    std::vector<TimelinePicture> pictures; // by time, then position
    std::vector<int32_t> unreadableBefore; // counts before each index (size + 1)
    std::vector<int32_t> alteredBefore;
    std::vector<int32_t> uncheckedBefore;
    std::vector<std::pair<int64_t, int64_t>> gaps; // from, to (ms), by time
};

// The clock went back from one picture's time to the next one's.
struct ClockJump {
    int64_t fromMs = 0;
    int64_t toMs = 0;
    int32_t position = 0; // the later picture
};

// One pixel column of a row.
struct ColumnAggregate {
    int32_t pictures = 0;
    int32_t unreadable = 0;
    int32_t altered = 0;
    int32_t unchecked = 0;
};

struct TimelineHit {
    int row = -1;
    TimelinePicture picture;
};

class TimelineModel {
public:
    TimelineModel() = default;
    // Gaps and clock jumps come from the anomalies, the marks from the entries.
    TimelineModel(const TrackIndex& index, const std::vector<Anomaly>& anomalies);

    const std::vector<TimelineRow>& rows() const { return rows_; }
    // By the time the clock went back to.
    const std::vector<ClockJump>& clockJumps() const { return clockJumps_; }
    bool empty() const { return rows_.empty(); }
    // Some picture's checksum is not known yet.
    bool hasUnchecked() const { return hasUnchecked_; }
    int64_t startMs() const { return startMs_; }
    int64_t endMs() const { return endMs_; }
    // The recorder's wall clock minus UTC, as the first picture with a time shows it; the time
    // scale counts in wall-clock time.
    int64_t localOffsetMs() const { return localOffsetMs_; }

    // Fills the columns with the pictures of a row in [fromMs, toMs), split evenly.
    void aggregate(int row, double fromMs, double toMs, std::span<ColumnAggregate> columns) const;
    // The picture nearest to a time in a row, or in any row (row -1); ties go to the earlier.
    std::optional<TimelineHit> nearest(int row, double timeMs) const;
    // The row and time of a position, when the plot holds it.
    std::optional<TimelineHit> find(int32_t position) const;

private:
    struct Placed {
        int32_t position;
        int row;
        int index;
    };
    std::vector<TimelineRow> rows_;
    std::vector<ClockJump> clockJumps_;
    std::vector<Placed> byPosition_;
    int64_t startMs_ = 0;
    int64_t endMs_ = 0;
    int64_t localOffsetMs_ = 0;
    bool hasUnchecked_ = false;
};

// The stretch of time on the horizontal axis.
struct TimelineView {
    double fromMs = 0;
    double toMs = 1;

    static constexpr double kMinSpanMs = 20;
    double span() const { return toMs - fromMs; }
    // The whole recording, with a little room on both sides.
    static TimelineView whole(const TimelineModel& model);
    // Zoomed by factor (above 1: in) about the moment at fraction of the width, which stays
    // where it is; never wider than the whole recording nor narrower than kMinSpanMs.
    TimelineView zoomedAt(double fraction, double factor, const TimelineModel& model) const;
    // Moved by a fraction of the width (positive: later), kept inside the whole recording.
    TimelineView pannedBy(double fraction, const TimelineModel& model) const;
};

struct TimeTick {
    double ms = 0;
    std::string label;     // "HH:MM", "HH:MM:SS" or "HH:MM:SS.mmm"; the date for day steps
    std::string dateLabel; // "DD.MM.YYYY" at the first tick and where the day changes
};

// The ticks of the scale: the smallest step of 1-2-5 milliseconds, seconds, minutes, hours or
// days that leaves at least minSpacing between ticks on a plot of the given width, on whole
// wall-clock multiples of the step.
std::vector<TimeTick> timeTicks(const TimelineView& view, int64_t localOffsetMs, double width,
                                double minSpacing);
int64_t tickStepMs(const TimelineView& view, double width, double minSpacing);
// The calendar fields of milliseconds since 1601, without a time zone.
CalendarTime calendarOfMs(int64_t ms);

struct PlotRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool contains(double x, double y) const {
        return x >= left && x < right() && y >= top && y < bottom();
    }
};

// Where the parts of the plot sit in an area: the labels left, the rows, the time axis (two
// lines: times and dates) and the legend below.
struct TimelineLayout {
    PlotRect area, plot, axis, legend;
    double labelWidth = 0;
    double line = 0;
    int rows = 0;
    double rowHeight = 0;
    double rowGap = 0; // the strip between two rows, half above and half below a row

    // The band of a row, without its share of the gaps.
    PlotRect row(int r) const;
    // The row under y, -1 between rows or outside them.
    int rowAt(double y) const;
    double xOf(double ms, const TimelineView& view) const;
    double timeAt(double x, const TimelineView& view) const;
    // The picture a point stands for: on a row, that row's picture nearest the time; between
    // rows (or above and below them, inside the plot), the nearest of any row.
    std::optional<TimelineHit> hit(double x, double y, const TimelineView& view,
                                   const TimelineModel& model) const;
};

TimelineLayout layoutTimeline(const PlotRect& area, int rows, double line, double labelWidth,
                              bool legend);
