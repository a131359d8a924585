// Shared pieces of the vidoria-cli subcommands.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Exit statuses: success, a finding (damaged picture, not found), usage or unreadable input.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFinding = 1;
inline constexpr int kExitUsage = 2;

using Arguments = std::vector<std::string>;

// Prints "vidoria-cli: <message>" to stderr as one line.
void printError(const std::string& message);

// Escapes a string for a JSON value (the text is UTF-8).
std::string jsonString(const std::string& text);

// True when args holds the flag; removes it.
bool takeFlag(Arguments& args, const std::string& flag);
// The value after an option (removed with it), or nothing.
bool takeOption(Arguments& args, const std::string& option, std::string& value);

int runInfo(Arguments args);
int runMkTrack(Arguments args);

} // namespace cli
