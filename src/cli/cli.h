// Shared pieces of the vidoria-cli subcommands.
#pragma once

#include "cli/command_line.h"
#include "cli/progress_bar.h"

#include <string>

class CLocalTrackAccessOrlo;

namespace cli {

// Escapes text for a JSON string value; Windows-1252 text is converted to UTF-8 first.
std::string jsonString(const std::string& ansiText);

// The reader's message text as UTF-8 on one line.
std::string readerMessage(const CLocalTrackAccessOrlo& reader);

// Opens the track for reading without echoing the reader's messages; on failure prints the
// reason as one line and returns false. With salvage, a track whose end times cannot be read
// opens too (see CLocalTrackAccessOrlo::setSalvage).
bool openTrack(CLocalTrackAccessOrlo& reader, const std::string& path, bool salvage = false);

int runInfo(const Arguments& args);
int runList(const Arguments& args);
int runVerify(const Arguments& args);
int runSearch(const Arguments& args);
int runExport(const Arguments& args);
int runExportAll(const Arguments& args);
int runSync(const Arguments& args);
int runExportVideo(const Arguments& args);
int runReport(const Arguments& args);
int runTimeline(const Arguments& args);

} // namespace cli
