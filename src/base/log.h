// printf-style diagnostics from any thread. Messages are formatted here and handed to the
// installed sink (the application's debug log); with no sink installed they are dropped.
#pragma once

#include <string_view>

class LogSink {
public:
    virtual ~LogSink() = default;
    // Receives one formatted message (at most kLogMessageLimit characters).
    virtual void write(std::string_view text) = 0;
};

// Longer messages are cut to this many characters.
inline constexpr int kLogMessageLimit = 2048;

// Installs the sink (none: drop messages); returns the previous one.
LogSink* setLogSink(LogSink* sink);

void logMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
