// Shared pieces of the vidoria-cli subcommands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CLocalTrackAccessOrlo;

namespace cli {

// Exit statuses: success, a finding (damaged picture, not found), usage or unreadable input.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFinding = 1;
inline constexpr int kExitUsage = 2;

using Arguments = std::vector<std::string>;

// Prints "vidoria-cli: <message>" to stderr as one line.
void printError(const std::string& message);

// Escapes text for a JSON string value; Windows-1252 text is converted to UTF-8 first.
std::string jsonString(const std::string& ansiText);

// True when args holds the flag; removes it.
bool takeFlag(Arguments& args, const std::string& flag);
// The value after an option (removed with it); false when the option is absent.
bool takeOption(Arguments& args, const std::string& option, std::string& value);
// A whole decimal or (with base 16) hexadecimal number within the limits.
bool parseNumber(const std::string& text, int base, int64_t low, int64_t high, int64_t& value);
// With --help among the arguments, prints the usage to stdout and returns true.
bool printHelp(Arguments& args, const char* usage);
// Rejects options that no subcommand understood.
bool noUnknownOptions(const Arguments& args, const char* usage);

// Opens the track for reading without echoing the reader's messages; on failure prints the
// reason as one line and returns false.
bool openTrack(CLocalTrackAccessOrlo& reader, const std::string& path);

// A progress bar on stderr, drawn only when stderr is a terminal.
class ProgressBar {
public:
    ProgressBar(const char* label, int64_t total);
    ~ProgressBar();
    void update(int64_t done);

private:
    const char* label_;
    int64_t total_;
    bool visible_;
    int lastPercent_ = -1;
};

int runInfo(Arguments args);
int runList(Arguments args);
int runVerify(Arguments args);
int runSearch(Arguments args);
int runExport(Arguments args);
int runExportAll(Arguments args);
int runMkTrack(Arguments args);

} // namespace cli
