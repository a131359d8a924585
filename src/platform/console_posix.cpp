/*
 * Asks the system whether the stream's descriptor is a terminal.
 */
#include "platform/console.h"

#include <unistd.h>

namespace platform {

bool isTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) == 1;
}

} // namespace platform
