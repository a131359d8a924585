// The main of the benchmarks that need widgets: the offscreen platform unless QT_QPA_PLATFORM
// names another (under Xvfb: QT_QPA_PLATFORM=xcb), one application object for the whole run,
// and the benchmark's fixtures released while that object still lives.
#pragma once

// Defined by each such benchmark: destroys what it made on first use.
void releaseBenchFixtures();
