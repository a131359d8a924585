// The timeline plot written to a file: PNG (an image of width x height pixels) or SVG (a
// drawing of that size), chosen by the name's extension. The file is replaced only when
// complete.
#pragma once

#include "evidence/timeline_model.h"
#include "text/text.h"

#include <string>

enum class TimelineFormat { Png, Svg };

// The format a name asks for (.png or .svg, in any case), or false.
bool timelineFormatOf(const std::string& path, TimelineFormat& format);

// Needs a QGuiApplication; without one it makes one on the offscreen platform for the call.
// False with the reason when the file cannot be written.
bool writeTimelineImage(const std::string& path, TimelineFormat format, const TimelineModel& model,
                        const TimelineView& view, int width, int height, Language language,
                        std::string& reason);
