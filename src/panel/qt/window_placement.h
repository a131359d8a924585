// Where a top-level window opens and what it leaves behind: its rectangle kept as four edges in
// the settings (left, top, right, bottom: edges, not a width and height). The video window and
// the panel window both keep theirs this way. The settings file is the user's to edit, so a
// saved rectangle is checked before a window takes it: it may be empty, tiny, far larger than
// any screen, far off every screen, or have edges at the ends of the integer range.
#pragma once

#include "platform/settings_store.h"

#include <QList>
#include <QRect>

#include <optional>

class SavedPlacement final {
public:
    // What becomes of a rectangle that meets no screen by 32 pixels in both directions (a
    // monitor unplugged since): it keeps its size, up to the primary screen's, and is centred
    // there; or it is not restored at all, nor saved (the window has a place of its own then).
    enum class OffScreen { MovedOntoPrimary, NotRestored };

    // The edges are the four settings from left on.
    SavedPlacement(platform::SettingsStore& settings, platform::Setting left, OffScreen offScreen);

    // The saved rectangle as the window may take it among the screens (their available areas),
    // computed in 64 bits: none for an empty rectangle, one with a side below 32 pixels, one
    // off screen that is not restored, or without a screen. On the screen it overlaps most, a
    // side longer than that screen's shrinks to it and starts at the screen's edge.
    std::optional<QRect> read(const QList<QRect>& screens, const QRect& primary) const;
    // Among the screens the window system has now.
    std::optional<QRect> read() const;

    // Writes the window's rectangle, only as it would be restored: one that read would refuse
    // leaves the saved edges as they were.
    void write(const QRect& rect, const QList<QRect>& screens, const QRect& primary);
    void write(const QRect& rect);

private:
    platform::SettingsStore& settings_;
    platform::Setting left_;
    OffScreen offScreen_;
};
