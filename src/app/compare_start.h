// vidoria --compare: reads the picture times of the tracks (showing progress), then opens the
// compare window and runs the event loop.
#pragma once

#include <string>
#include <vector>

// The exit status: 1 when a track cannot be opened, 0 when cancelled or closed.
int runCompare(const std::vector<std::string>& paths);
