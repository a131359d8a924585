/*
 * Draws a one-line bar that each update overwrites in place. The constructor fixes the start time
 * and whether anything is drawn, update redraws when the whole percentage changes, and the
 * destructor ends the line.
 */
#include "cli/progress_bar.h"

#include "platform/console.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace cli {

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// A total of zero or less becomes 1, because update divides by it.
ProgressBar::ProgressBar(const char* label, int64_t total)
    : label_(label), total_(total > 0 ? total : 1), visible_(platform::isTerminal(stderr)),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
    // lastPercent_ is still -1 if nothing was drawn, and then there is no line to end.
    if (visible_ && lastPercent_ >= 0) {
        std::fputc('\n', stderr);
    }
}

void ProgressBar::update(int64_t done) {
    if (!visible_) {
        return;
    }
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == lastPercent_) {
        return;
    }
    lastPercent_ = percent;
    constexpr int kWidth = 40;
    // At 37 percent this gives 37 * 40 / 100 = 14 marks, and the padding below adds 26 blanks, so
    // the closing bracket stays in place.
    const int filled = percent * kWidth / 100;
    // Done of all, the rate so far and the time left at that rate.
    const double elapsed = secondsSince(start_);
    const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%% %" PRId64 "/%" PRId64 " %.1f/s %.0fs left ", label_,
                 filled, "########################################", kWidth - filled, "", percent,
                 done, total_, rate, left);
    std::fflush(stderr);
}

} // namespace cli
