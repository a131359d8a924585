// The viewer's report of the open track (from the panel's context menu): asks for a PDF or
// JSON file, then builds and writes the report on a thread of its own, with a progress
// dialog that can be cancelled. The report reads the track through a reader of its own, so
// playback and the engine's reader are left alone; the engine's index of the open track (the
// timeline's) is taken when it is complete.
#pragma once

#include "text/text.h"

class CPlayer;
class QWidget;

void writeTrackReport(QWidget* owner, CPlayer& player, Language language);
