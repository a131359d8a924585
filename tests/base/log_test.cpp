/*
 * Routes logMessage() into a recording sink to check that printf-style arguments are expanded and
 * that long text is cut.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RecordingSink : public LogSink {
public:
    void write(std::string_view text) override { last = std::string(text); }
    std::string last;
};

TEST(LogMessage, FormatsAndCutsAt2048Characters) {
    RecordingSink sink;
    LogSink* previous = setLogSink(&sink);
    logMessage("value %d%s", 7, "\n");
    EXPECT_EQ(sink.last, "value 7\n");
    const std::string longText(5000, 'x');
    logMessage("%s", longText.c_str());
    EXPECT_EQ(sink.last.size(), 2048u);
    // The sink lives in this stack frame, so the previous one must be back before the test
    // returns.
    setLogSink(previous);
}

} // namespace
