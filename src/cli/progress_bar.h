// A progress bar on stderr for long work, drawn only when stderr is a terminal: the share done,
// done of all, the rate so far and the time left at that rate.
#pragma once

#include <chrono>
#include <cstdint>

namespace cli {

class ProgressBar {
public:
    ProgressBar(const char* label, int64_t total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    void update(int64_t done);

private:
    const char* label_;
    int64_t total_;
    bool visible_;
    int lastPercent_ = -1;
    std::chrono::steady_clock::time_point start_;
};

} // namespace cli
