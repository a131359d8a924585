// Where the video window opens: the rectangle saved when it was last closed, or the default
// size at the window system's default position.
#pragma once

#include "platform/settings_store.h"

#include <QList>
#include <QRect>

inline constexpr int kDefaultViewWidth = 696;
inline constexpr int kDefaultViewHeight = 576;

struct FramePlacement {
    bool positioned = false; // false: only the size is set
    QRect geometry;          // logical pixels
};

// Reads the four edges (right and bottom are edges, not sizes). An empty rectangle, or one with
// a side below kSmallestSavedSide, counts as no saved placement. A side longer than the screen
// the window lands on shrinks to that screen. A rectangle that meets none of the screens (a
// monitor unplugged since) keeps its size, up to the primary screen's, and is centred there.
FramePlacement initialPlacement(platform::SettingsStore& settings, const QList<QRect>& screens,
                                const QRect& primaryScreen);

// Writes the window's left, top, right and bottom edges.
void savePlacement(platform::SettingsStore& settings, const QRect& geometry);
