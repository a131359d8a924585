#include "cli/cli.h"

#include <algorithm>
#include <cstdio>

namespace cli {

void printError(const std::string& message) {
    std::fprintf(stderr, "vidoria-cli: %s\n", message.c_str());
}

std::string jsonString(const std::string& text) {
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
        case '\t':
            out += "\\t";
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

} // namespace cli
