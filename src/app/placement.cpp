#include "app/placement.h"

#include <algorithm>

using platform::Setting;

FramePlacement initialPlacement(platform::SettingsStore& settings, const QList<QRect>& screens,
                                const QRect& primaryScreen) {
    const int left = settings.readInt(Setting::ViewXPos, 0);
    const int top = settings.readInt(Setting::ViewYPos, 0);
    const int right = settings.readInt(Setting::ViewCXPos, 0);
    const int bottom = settings.readInt(Setting::ViewCYPos, 0);
    // 64-bit differences: edges from a damaged file must not overflow.
    const int64_t width = int64_t{right} - left;
    const int64_t height = int64_t{bottom} - top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return {false, QRect(0, 0, kDefaultViewWidth, kDefaultViewHeight)};
    }
    QRect geometry(left, top, static_cast<int>(width), static_cast<int>(height));
    const bool visible = std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        return screen.intersects(geometry);
    });
    if (!visible && !primaryScreen.isEmpty()) {
        geometry.moveCenter(primaryScreen.center());
        geometry.moveTopLeft(QPoint(std::max(geometry.left(), primaryScreen.left()),
                                    std::max(geometry.top(), primaryScreen.top())));
    }
    return {true, geometry};
}

void savePlacement(platform::SettingsStore& settings, const QRect& geometry) {
    settings.writeInt(Setting::ViewXPos, geometry.x());
    settings.writeInt(Setting::ViewYPos, geometry.y());
    settings.writeInt(Setting::ViewCXPos, geometry.x() + geometry.width());
    settings.writeInt(Setting::ViewCYPos, geometry.y() + geometry.height());
}
