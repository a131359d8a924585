/*
 * Turns the edges stored under ViewXPos into the opening rectangle, falling back to the default
 * size when checkedRect yields nothing, and writes them back in the same form on saving.
 */
#include "app/placement.h"

#include "panel/qt/window_placement.h"

using platform::Setting;

FramePlacement initialPlacement(platform::SettingsStore& settings, const QList<QRect>& screens,
                                const QRect& primaryScreen) {
    const std::optional<CheckedRect> saved =
        checkedRect(readEdges(settings, Setting::ViewXPos), screens, primaryScreen);
    if (!saved) {
        return {false, QRect(0, 0, kDefaultViewWidth, kDefaultViewHeight)};
    }
    return {true, saved->rect};
}

void savePlacement(platform::SettingsStore& settings, const QRect& geometry) {
    writeEdges(settings, Setting::ViewXPos, geometry);
}
