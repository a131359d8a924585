// What a drag onto the viewer's windows carries: the track file it may open.
#pragma once

#include <optional>
#include <string>

class QMimeData;

// The first dropped item when it is a local file that exists (the open dialog accepts only
// such files); none for text, links to the web, folders and missing files.
std::optional<std::string> droppedTrack(const QMimeData* data);
