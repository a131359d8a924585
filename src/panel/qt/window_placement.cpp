#include "panel/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

using platform::Setting;

namespace {

Setting offset(Setting first, int by) {
    return static_cast<Setting>(static_cast<int>(first) + by);
}

// The part of [from, to) that lies in [low, high); at most 0 when they do not meet.
int64_t overlap(int64_t from, int64_t to, int64_t low, int64_t high) {
    return std::min(to, high) - std::max(from, low);
}

// Puts [from, from + length) into the screen's span [low, low + span) when it is longer.
void shrinkTo(int64_t& from, int64_t& length, int64_t low, int64_t span) {
    if (length > span) {
        from = low;
        length = span;
    }
}

} // namespace

SavedEdges readEdges(platform::SettingsStore& settings, Setting left) {
    return {settings.readInt(left, 0), settings.readInt(offset(left, 1), 0),
            settings.readInt(offset(left, 2), 0), settings.readInt(offset(left, 3), 0)};
}

SavedEdges edgesOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

void writeEdges(platform::SettingsStore& settings, Setting left, const QRect& rect) {
    const SavedEdges edges = edgesOf(rect);
    settings.writeInt(left, edges.left);
    settings.writeInt(offset(left, 1), edges.top);
    settings.writeInt(offset(left, 2), edges.right);
    settings.writeInt(offset(left, 3), edges.bottom);
}

std::optional<CheckedRect> checkedRect(const SavedEdges& edges, const QList<QRect>& screens,
                                       const QRect& primary) {
    int64_t left = edges.left;
    int64_t top = edges.top;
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
    shrinkTo(left, width, landing->x(), landing->width());
    shrinkTo(top, height, landing->y(), landing->height());
    QRect rect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
               static_cast<int>(height));
    if (!onScreen) {
        rect.moveCenter(primary.center());
        rect.moveTopLeft(
            QPoint(std::max(rect.left(), primary.left()), std::max(rect.top(), primary.top())));
    }
    return CheckedRect{rect, onScreen};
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
    return primary != nullptr ? primary->availableGeometry() : QRect();
}
