// Where the panel window docks: centred directly below its owner's window, moved into the
// screen wherever that would leave part of it off the screen, so every control can be reached.
#pragma once

#include "platform/window.h"

struct DockPoint {
    int x = 0;
    int y = 0;
};

// owner: the owner's window rectangle with the window manager's frame; screen: the area the
// panel must stay inside (right and bottom exclusive). An empty screen keeps the docked place.
// Computed in 64 bits, so no edge can overflow.
DockPoint dockedPosition(const platform::Rect& owner, int panelWidth, int panelHeight,
                         const platform::Rect& screen);
