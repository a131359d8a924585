/*
 * Answers questions about the start of the program from argc, argv and the display variables: what
 * was asked for, whether windows can be shown, and which text remains as the track's name. Nothing
 * is stored between calls. takeLeadingOption alone changes the argument list, so whatever reads
 * argv after it sees the shortened one.
 */
#include "app/command_line.h"

#include "text/text.h"

#include <algorithm>
#include <cstring>

StartRequest startRequest(int argc, const char* const* argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        return StartRequest::ShowHelp;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return StartRequest::ShowVersion;
    }
    return StartRequest::OpenTrack;
}

namespace {

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

// Whether a platform name, or any name of a list such as "wayland;xcb", shows windows without
// a display; a name may carry options after a colon ("offscreen:fontengine=freetype").
bool platformNeedsNoDisplay(std::string_view platforms) {
    while (!platforms.empty()) {
        const size_t end = std::min(platforms.find(';'), platforms.size());
        // Without a colon find gives npos and substr keeps the whole name.
        // "xcb;offscreen:fontengine=freetype" yields "xcb", then "offscreen", which returns true.
        const std::string_view name = platforms.substr(0, platforms.substr(0, end).find(':'));
        if (!name.empty() && !name.starts_with("xcb") && !name.starts_with("wayland")) {
            return true;
        }
        // The last name has no semicolon after it, so end + 1 would pass the end of the view; the
        // minimum empties it instead and ends the loop.
        platforms.remove_prefix(std::min(end + 1, platforms.size()));
    }
    return false;
}

} // namespace

bool windowSystemAvailable(int argc, const char* const* argv,
                           const DisplayEnvironment& environment) {
    std::string_view platform = isSet(environment.platform) ? environment.platform : "";
    // The search runs on after a match, so the last -platform wins, and one without a value after
    // it is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        // The toolkit takes its options with one dash or two.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            platform = argv[i + 1];
        }
    }
    return platformNeedsNoDisplay(platform) || isSet(environment.display) ||
           isSet(environment.waylandDisplay);
}

std::string helpText() {
    return std::string(lookupText("help-usage")) + "\n\n  --help     " + lookupText("help-help") +
           "\n  --version  " + lookupText("help-version") + "\n  --compare " +
           lookupText("help-compare-args") + "\n             " + lookupText("help-compare") + "\n";
}

bool takeLeadingOption(int& argc, char** argv, std::string_view option) {
    if (argc < 2 || option != argv[1]) {
        return false;
    }
    // Moving the null along keeps argv[argc] null after the decrement; with argc 2 it is the only
    // element moved.
    std::copy(argv + 2, argv + argc + 1, argv + 1); // argv[argc] is the terminating null
    --argc;
    return true;
}

std::string joinedCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

std::string withoutQuotes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}
