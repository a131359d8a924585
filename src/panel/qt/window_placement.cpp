/*
 * Stores a window's rectangle as four edges in consecutive settings and gives it back fitted to
 * the present screens. Reading and writing both pass the edges through usableRect, so a rectangle
 * that would not be restored is not stored either. checkedRect picks the screen with the largest
 * overlap or falls back to the primary one, and the off-screen rule decides whether that fallback
 * is accepted.
 */
#include "panel/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

using platform::Setting;

namespace {

// A saved rectangle narrower or lower than this counts as none.
constexpr int kSmallestSavedSide = 32;

struct SavedEdges {
    int left = 0;
    int top = 0;
    int right = 0; // an edge, not a width
    int bottom = 0;
};

// Relies on the top, right and bottom settings following the left one in the enumeration, at 1, 2
// and 3.
Setting offset(Setting first, int by) {
    return static_cast<Setting>(static_cast<int>(first) + by);
}

SavedEdges edgesOf(const QRect& rect) {
    // QRect::right() is one less than x plus width; with the sum, right minus left gives the width
    // again.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// The part of [from, to) that lies in [low, high); at most 0 when they do not meet.
int64_t overlap(int64_t from, int64_t to, int64_t low, int64_t high) {
    // [100, 500) and [300, 900) give 200; [0, 100) and [150, 900) give -50.
    return std::min(to, high) - std::max(from, low);
}

// Puts [from, from + length) into the screen's span [low, low + span) when it is longer.
void shrinkTo(int64_t& from, int64_t& length, int64_t low, int64_t span) {
    if (length > span) {
        from = low;
        length = span;
    }
}

struct CheckedRect {
    QRect rect;
    bool onScreen = false; // false: shrunk to the primary screen and centred on it
};

std::optional<CheckedRect> checkedRect(const SavedEdges& edges, const QList<QRect>& screens,
                                       const QRect& primary) {
    int64_t left = edges.left;
    int64_t top = edges.top;
    // Widened before subtracting, since the stored edges may be far enough apart to overflow an
    // int.
    int64_t width = int64_t{edges.right} - edges.left;
    int64_t height = int64_t{edges.bottom} - edges.top;
    if (width < kSmallestSavedSide || height < kSmallestSavedSide) {
        return std::nullopt;
    }
    const QRect* landing = nullptr;
    int64_t largest = 0;
    for (const QRect& screen : screens) {
        const int64_t across =
            overlap(left, left + width, screen.x(), int64_t{screen.x()} + screen.width());
        const int64_t down =
            overlap(top, top + height, screen.y(), int64_t{screen.y()} + screen.height());
        // Both lengths are tested before the product, as two negative overlaps would multiply to a
        // positive area. Less than 32 pixels either way does not count as being on a screen.
        if (across >= kSmallestSavedSide && down >= kSmallestSavedSide && across * down > largest) {
            largest = across * down;
            landing = &screen;
        }
    }
    const bool onScreen = landing != nullptr;
    if (!onScreen) {
        if (primary.isEmpty()) {
            return std::nullopt;
        }
        landing = &primary;
    }
    // Only an oversized side changes here: 2500 wide on a screen that starts at 0 and is 1920
    // wide, it becomes 0 and 1920. A side that fits keeps its place even if part of it lies off
    // the screen.
    shrinkTo(left, width, landing->x(), landing->width());
    shrinkTo(top, height, landing->y(), landing->height());
    QRect rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
               static_cast<int>(height));
    if (!onScreen) {
        rect.moveCenter(primary.center());
        // Keeps the top-left corner from lying before the screen's after centring.
        rect.moveTopLeft(
            QPoint(std::max(rect.left(), primary.left()), std::max(rect.top(), primary.top())));
    }
    return CheckedRect{rect, onScreen};
}

// The rectangle a window may take from the edges, as the placement's rule for a rectangle off
// every screen has it.
std::optional<QRect> usableRect(const SavedEdges& edges, const QList<QRect>& screens,
                                const QRect& primary, SavedPlacement::OffScreen offScreen) {
    const std::optional<CheckedRect> checked = checkedRect(edges, screens, primary);
    if (!checked || (!checked->onScreen && offScreen == SavedPlacement::OffScreen::NotRestored)) {
        return std::nullopt;
    }
    return checked->rect;
}

QList<QRect> screenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append(screen->availableGeometry());
    }
    return areas;
}

QRect primaryScreenArea() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the empty rectangle leaves checkedRect no fallback.
    return primary != nullptr ? primary->availableGeometry() : QRect();
}

} // namespace

SavedPlacement::SavedPlacement(platform::SettingsStore& settings, Setting left, OffScreen offScreen)
    : settings_(settings), left_(left), offScreen_(offScreen) {}

std::optional<QRect> SavedPlacement::read(const QList<QRect>& screens, const QRect& primary) const {
    // Settings that are absent read as 0, which makes the width 0 and so yields no rectangle.
    const SavedEdges edges{settings_.readInt(left_, 0), settings_.readInt(offset(left_, 1), 0),
                           settings_.readInt(offset(left_, 2), 0),
                           settings_.readInt(offset(left_, 3), 0)};
    return usableRect(edges, screens, primary, offScreen_);
}

std::optional<QRect> SavedPlacement::read() const {
    return read(screenAreas(), primaryScreenArea());
}

void SavedPlacement::write(const QRect& rect, const QList<QRect>& screens, const QRect& primary) {
    const SavedEdges edges = edgesOf(rect);
    // An unusable rectangle leaves the earlier values in place.
    if (!usableRect(edges, screens, primary, offScreen_)) {
        return;
    }
    // The edges are stored as given, not as shrunk or centred by the check; read fits them to the
    // screens of its own time.
    settings_.writeInt(left_, edges.left);
    settings_.writeInt(offset(left_, 1), edges.top);
    settings_.writeInt(offset(left_, 2), edges.right);
    settings_.writeInt(offset(left_, 3), edges.bottom);
}

void SavedPlacement::write(const QRect& rect) {
    write(rect, screenAreas(), primaryScreenArea());
}
