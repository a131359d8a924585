// Waiting for the open track's SHA-256 without blocking the window: the hash runs on the
// engine's hashing thread; while it is not ready a progress dialog shows how far it got and
// can be cancelled.
#pragma once

#include "text/text.h"

#include <optional>
#include <string>

class CPlayer;
class QWidget;

// The hash, or none when the track cannot be read or the user cancelled.
std::optional<std::string> waitForTrackHash(QWidget* owner, CPlayer& player, Language language);

// The hashing state as one line: the hash, how far it got, or why there is none.
std::string trackHashLine(CPlayer& player, Language language);
