// The timeline plot of an indexed track: one row per camera, a tick for every picture at its
// time, gaps shaded, clock jumps back and altered pictures marked, the time axis below. One
// function draws it onto any QPainter (a PDF page, a widget, an image), so the report and a
// timeline window show the same plot.
#pragma once

#include "evidence/anomalies.h"
#include "evidence/track_index.h"
#include "text/text.h"

#include <QRectF>

#include <vector>

class QPainter;

// Draws into area, in the painter's current units (the fonts are sized to the area's height;
// area must be at least a few text lines high). Labels in the given language.
void drawTimeline(QPainter& painter, const QRectF& area, const TrackIndex& index,
                  const std::vector<Anomaly>& anomalies, Language language);
