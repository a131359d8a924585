#include "panel/dock_position.h"

#include <algorithm>
#include <cstdint>

namespace {

int toInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

DockPoint dockedPosition(const platform::Rect& owner, int panelWidth, int panelHeight,
                         const platform::Rect& screen) {
    int64_t x = owner.left + (int64_t{owner.right} - panelWidth - owner.left) / 2;
    int64_t y = owner.bottom;
    if (screen.right > screen.left && screen.bottom > screen.top) {
        // Right before left and bottom before top: a panel larger than the screen keeps its
        // left and top edges on it.
        x = std::max<int64_t>(std::min<int64_t>(x, int64_t{screen.right} - panelWidth),
                              screen.left);
        y = std::max<int64_t>(std::min<int64_t>(y, int64_t{screen.bottom} - panelHeight),
                              screen.top);
    }
    return {toInt(x), toInt(y)};
}
