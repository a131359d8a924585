#include "cli/progress_bar.h"

#include "platform/console.h"

#include <cstdio>

namespace cli {

ProgressBar::ProgressBar(const char* label, int64_t total)
    : label_(label), total_(total > 0 ? total : 1), visible_(platform::isTerminal(stderr)) {}

ProgressBar::~ProgressBar() {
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
    const int filled = percent * kWidth / 100;
    std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", label_, filled,
                 "########################################", kWidth - filled, "", percent);
    std::fflush(stderr);
}

} // namespace cli
