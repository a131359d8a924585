// vidoria-cli report TRACK -o FILE: the chain-of-custody report of a track, as JSON or PDF.
#include "cli/cli.h"
#include "cli/export_recorder.h"
#include "cli/range_options.h"

#include "base/sha256.h"
#include "evidence/track_report.h"
#include "platform/replacing_file.h"
#include "track/local_track_access.h"

#if VIDORIA_PDF_REPORTS
#include "evidence/qt/report_pdf.h"
#endif

#include <cstdio>

namespace cli {

namespace {

constexpr const char* kReportUsage =
    "usage: vidoria-cli report TRACK -o FILE [--from N] [--to M] [--start \"YYYY-MM-DD "
    "HH:MM:SS\"]\n"
    "                          [--end \"YYYY-MM-DD HH:MM:SS\"] [--camera-mask HEX]\n"
    "                          [--case TEXT] [--examiner TEXT]\n"
    "Writes the report of the track: its path, size and SHA-256, what its header says, per\n"
    "camera the count and first and last times, every picture of the range (position, slot,\n"
    "camera, local time and UTC milliseconds, kind, stored and computed checksum, intact,\n"
    "readable), the anomalies (gap, clock-back, duplicate-time, unreadable, altered,\n"
    "beyond-file) and a summary. FILE ending in .json is JSON, in .pdf a PDF/A-1b document\n"
    "(A4, labels in the user's language); '-' writes JSON to standard output. --from and --to\n"
    "limit the positions, --start and --end the local times (as search --at takes them),\n"
    "--camera-mask the cameras (bit n admits camera n + 1). A track whose oldest or newest\n"
    "picture cannot be read is reported too. Exit status 1 when the report holds an altered\n"
    "or unreadable picture, 2 when the track or FILE cannot be read or written.\n";

enum class ReportFormat { Json, Pdf };

// Compares without regard to ASCII case, but lowers only the text, so the tail must be given in
// lower case. "A.PDF" ends with ".pdf": comparison starts at 5 - 4 = 1, and 'P' becomes 'p'.
bool endsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    if (text.size() < t.size()) {
        return false;
    }
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = text[text.size() - t.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != t[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// Settles options and output format first, since hashing reads the entire track and can take long.
// After that the order is fixed by what each step needs: hash, index, anomalies from the index,
// summary from both, and then the report that is written out.
int runReport(const Arguments& args) {
    const CommandLine line("report", kReportUsage,
                           withRecordOptions({{"-o", true},
                                              {"--from", true},
                                              {"--to", true},
                                              {"--start", true},
                                              {"--end", true},
                                              {"--camera-mask", true}}),
                           args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    ReportRequest request;
    // number() writes 64 bits, so the mask takes a detour through a wider variable. It starts from
    // the request's own default, which therefore survives when the option is absent.
    int64_t mask = request.range.cameraMask;
    if (!takeRangeOptions(line, request.range) ||
        !line.number("--camera-mask", 16, 0, 0xFFFFFFFFll, mask)) {
        return kExitUsage;
    }
    request.range.cameraMask = static_cast<uint32_t>(mask);
    // The times are kept as typed beside the parsed range; a time not given is an empty text.
    request.startText = line.value("--start");
    request.endText = line.value("--end");
    if (!line.has("-o")) {
        return line.usageError("-o is missing");
    }
    const std::string out = line.value("-o");
    // Json stands for both a .json name and '-'; only a .pdf ending changes it.
    ReportFormat format = ReportFormat::Json;
    if (endsWith(out, ".pdf")) {
        format = ReportFormat::Pdf;
    } else if (out != platform::kStandardOutput && !endsWith(out, ".json")) {
        return line.usageError("-o takes a name ending in .json or .pdf, or '-'");
    }
#if !VIDORIA_PDF_REPORTS
    if (format == ReportFormat::Pdf) {
        return line.usageError("this build writes JSON reports only");
    }
#endif
    CLocalTrackAccessOrlo reader;
    // The track is opened in salvage mode without the user asking, so that one with unreadable end
    // pictures can be reported too. The output is then compared with the open track, because
    // writing the report over it would destroy the recording; standard output needs no such test.
    if (!openTrack(reader, line.arguments()[0], true) ||
        (out != platform::kStandardOutput && outputIsTrack(reader, out))) {
        return kExitUsage;
    }
    // The lambda is called on the spot so that its progress bar is gone before an error is printed
    // or the next bar starts. Returning true tells the hashing to go on.
    const std::optional<std::string> hash = [&] {
        ProgressBar progress("hashing", static_cast<int64_t>(reader.fileSize()));
        return sha256OfFile(reader.path(), [&](uint64_t done, uint64_t) {
            progress.update(static_cast<int64_t>(done));
            return true;
        });
    }();
    if (!hash) {
        printError("cannot read " + reader.path() + " to hash it");
        return kExitUsage;
    }
    TrackIndex index;
    {
        // The block ends this bar before the report is written, possibly to standard output.
        // Progress is shown in thousandths: 250 of 2000 gives 125, and a total of 0 counts as
        // finished, which avoids a division by zero.
        ProgressBar progress("indexing", 1000);
        index.build(reader, request.range, [&](int64_t done, int64_t total) {
            progress.update(total > 0 ? done * 1000 / total : 1000);
            return true;
        });
    }
    const std::vector<Anomaly> anomalies = findAnomalies(index);
    const ReportSummary summary = summarize(index, anomalies);
    // Ties the report to this exact file by path, size and hash, together with its author and the
    // current time.
    const RecordJson identity = recordIdentity(
        recordAuthor(line), {reader.path(), reader.fileSize(), *hash}, currentUnixMs());
    const RecordJson report = trackReport(identity, reader, request, index, anomalies, summary);
    std::string reason;
    // Stays false unless a writer succeeds; the writer puts its explanation into reason for the
    // message below.
    bool written = false;
    if (format == ReportFormat::Json) {
        written = writeTextFile(out, jsonText(report), reason);
    } else {
#if VIDORIA_PDF_REPORTS
        written = writeReportPdf(out, {report, index, anomalies, summary}, reason);
#endif
    }
    if (!written) {
        printError("cannot write " + out + ": " + reason);
        return kExitUsage;
    }
    // Altered and unreadable pictures decide the status. Other anomalies, such as gaps or a clock
    // set back, are in the report but still give 0.
    return summary.altered + summary.unreadable == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
