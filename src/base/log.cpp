/*
 * Formats each message in a stack buffer and passes it to one process-wide sink, held in an atomic
 * pointer that logMessage reads once per call.
 */
#include "base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {
std::atomic<LogSink*> installedSink{nullptr};
} // namespace

LogSink* setLogSink(LogSink* sink) {
    return installedSink.exchange(sink);
}

void logMessage(const char* format, ...) {
    LogSink* sink = installedSink.load();
    if (sink == nullptr) {
        return;
    }
    char text[kLogMessageLimit + 1];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // vsnprintf returns the untruncated length, so 3000 comes down to the 2048 characters stored.
    if (length < 0 || length > kLogMessageLimit) {
        length = kLogMessageLimit;
    }
    text[length] = '\0';
    sink->write(std::string_view(text, static_cast<size_t>(length)));
}
