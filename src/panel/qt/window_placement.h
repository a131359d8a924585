// Saved window rectangles, checked before a window takes them: the settings file is the
// user's to edit, and a rectangle from it may be empty, tiny, far larger than any screen, far
// off every screen, or have edges at the ends of the integer range. The video window and the
// panel window both keep their four edges (left, top, right, bottom) this way.
#pragma once

#include "platform/settings_store.h"

#include <QList>
#include <QRect>

#include <optional>

// A saved rectangle narrower or lower than this counts as none.
inline constexpr int kSmallestSavedSide = 32;

struct SavedEdges {
    int left = 0;
    int top = 0;
    int right = 0; // an edge, not a width
    int bottom = 0;
};

// The four settings from left on, in the order left, top, right, bottom; missing ones read 0.
SavedEdges readEdges(platform::SettingsStore& settings, platform::Setting left);
void writeEdges(platform::SettingsStore& settings, platform::Setting left, const QRect& rect);
SavedEdges edgesOf(const QRect& rect);

struct CheckedRect {
    QRect rect;
    // False: the rectangle met no screen by kSmallestSavedSide pixels in both directions; rect
    // is then shrunk to the primary screen and centred on it.
    bool onScreen = false;
};

// The rectangle a window may take from saved edges, computed in 64 bits: none for an empty
// rectangle, one with a side below kSmallestSavedSide, or when there is no screen. On the
// screen it overlaps most, a side longer than that screen's shrinks to it and starts at the
// screen's edge.
std::optional<CheckedRect> checkedRect(const SavedEdges& edges, const QList<QRect>& screens,
                                       const QRect& primary);

// The available areas of the screens, and of the primary one (empty without a screen).
QList<QRect> screenAreas();
QRect primaryScreenArea();
