// Console queries for the command-line tool.
#pragma once

#include <cstdio>

namespace platform {

// True when the stream is a terminal (progress bars are drawn only there).
bool isTerminal(std::FILE* stream);

} // namespace platform
