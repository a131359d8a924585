/*
 * Text and opening helpers shared by the subcommands. Reader messages and JSON strings are
 * converted from the ANSI code page to UTF-8 before further handling. While a track opens, a
 * temporary reporter collects the error text, which is then printed after the path.
 */
#include "cli/cli.h"

#include "base/time_stamp.h"
#include "platform/code_page.h"
#include "track/local_track_access.h"

#include <cstdio>

namespace cli {

namespace {

// Keeps the text of a failure instead of showing it, so that a failure becomes one line.
class CollectedFailure final : public TrackReporter {
public:
    // A later error replaces the earlier one, so the last text is kept.
    void showError(std::string_view, std::string_view text) override {
        text_ = platform::ansiToUtf8(text);
    }
    std::string text_;
};

} // namespace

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

std::string readerMessage(const CLocalTrackAccessOrlo& reader) {
    std::string text = platform::ansiToUtf8(reader.messageText());
    for (char& c : text) {
        c = c == '\n' || c == '\r' ? ' ' : c;
    }
    return text;
}

bool openTrack(CLocalTrackAccessOrlo& reader, const std::string& path, bool salvage) {
    CollectedFailure captured;
    reader.setReporter(&captured);
    reader.setSalvage(salvage);
    const bool opened = reader.open(path);
    // The reporter lives on this stack frame, so the reader must let go of it before the return.
    reader.setReporter(nullptr);
    if (!opened) {
        printError(path + ": " + (captured.text_.empty() ? readerMessage(reader) : captured.text_));
    }
    return opened;
}

} // namespace cli
