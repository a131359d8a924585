// The timeline plot drawn onto any QPainter (a widget, an image, an SVG or a PDF page): one
// row per camera with its label, a tick or density bar per pixel column, gaps shaded, clock
// jumps back, unreadable and altered pictures and the shown picture marked in colours of
// their own, the time scale and the legend below. The rules (rows, columns, ticks, layout)
// are the toolkit-free TimelineModel's; this only paints them.
#pragma once

#include "evidence/timeline_model.h"
#include "text/text.h"

#include <QColor>
#include <QFont>
#include <QRectF>

#include <cstdint>
#include <optional>

class QPainter;

struct TimelineColours {
    static inline const QColor rowBand{246, 247, 250};
    static inline const QColor picture{40, 70, 140};
    static inline const QColor unchecked{150, 165, 195};
    static inline const QColor gap{255, 205, 190};
    static inline const QColor clockBack{235, 140, 0};
    static inline const QColor unreadable{140, 40, 190};
    static inline const QColor altered{215, 0, 0};
    static inline const QColor shown{0, 160, 70};
};

struct TimelineStyle {
    Language language = Language::English;
    double line = 16; // the height of a text line, in the painter's units
    bool legend = true;
    std::optional<int32_t> shownPosition; // drawn as a line across the rows
};

// The font of the labels for a line height.
QFont timelineFont(double line);
// Where the plot's parts go in area, the label column as wide as the longest row label.
TimelineLayout timelineLayout(const QRectF& area, const TimelineModel& model,
                              const TimelineStyle& style);
void paintTimeline(QPainter& painter, const QRectF& area, const TimelineModel& model,
                   const TimelineView& view, const TimelineStyle& style);
