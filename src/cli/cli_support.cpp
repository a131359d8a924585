#include "cli/cli.h"

#include "platform/code_page.h"
#include "platform/console.h"
#include "track/local_track_access.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cli {

namespace {

// Keeps the text of a failure instead of showing it, so that a failure becomes one line.
class CollectedFailure final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view text) override {
        text_ = platform::ansiToUtf8(text);
    }
    std::string text_;
};

} // namespace

void printError(const std::string& message) {
    std::fprintf(stderr, "vidoria-cli: %s\n", message.c_str());
}

std::string jsonString(const std::string& ansiText) {
    const std::string text = platform::ansiToUtf8(ansiText);
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

bool takeFlag(Arguments& args, const std::string& flag) {
    const auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end()) {
        return false;
    }
    args.erase(found);
    return true;
}

bool takeOption(Arguments& args, const std::string& option, std::string& value) {
    const auto found = std::find(args.begin(), args.end(), option);
    if (found == args.end() || found + 1 == args.end()) {
        return false;
    }
    value = *(found + 1);
    args.erase(found, found + 2);
    return true;
}

bool parseNumber(const std::string& text, int base, int64_t low, int64_t high, int64_t& value) {
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

bool printHelp(Arguments& args, const char* usage) {
    if (!takeFlag(args, "--help")) {
        return false;
    }
    std::fputs(usage, stdout);
    return true;
}

bool noUnknownOptions(const Arguments& args, const char* usage) {
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            printError("unknown option " + arg);
            std::fputs(usage, stderr);
            return false;
        }
    }
    return true;
}

bool openTrack(CLocalTrackAccessOrlo& reader, const std::string& path) {
    CollectedFailure captured;
    reader.setReporter(&captured);
    const bool opened = reader.open(path);
    reader.setReporter(nullptr);
    if (!opened) {
        std::string reason = captured.text_;
        if (reason.empty()) {
            reason = platform::ansiToUtf8(reader.messageText());
        }
        for (char& c : reason) {
            c = c == '\n' ? ' ' : c;
        }
        printError(path + ": " + reason);
    }
    return opened;
}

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
