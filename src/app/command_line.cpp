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

std::string helpText() {
    return std::string(lookupText("help-usage")) + "\n\n  --help     " + lookupText("help-help") +
           "\n  --version  " + lookupText("help-version") + "\n  --compare " +
           lookupText("help-compare-args") + "\n             " + lookupText("help-compare") + "\n";
}

bool takeLeadingOption(int& argc, char** argv, std::string_view option) {
    if (argc < 2 || option != argv[1]) {
        return false;
    }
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
