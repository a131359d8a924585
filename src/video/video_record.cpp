/*
 * Builds the JSON record of an export and writes it next to the output. writeVideoRecord() first
 * hashes the finished output, videoRecord() then turns the job and its result into one object on
 * top of commonRecordFields(), and writeRecordBeside() stores the text through a replacing file.
 * The functions share no state. File sizes, the clock and the time zone are read while the record
 * is built, so the output must be complete by then.
 */
#include "video/video_record.h"

#include "base/sha256.h"
#include "base/time_stamp.h"
#include "platform/replacing_file.h"
#include "platform/time_zone.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace video {

namespace {

// Whole seconds in UTC, such as "2005-07-15T12:00:00Z": 20 characters and the terminator, well
// within the buffer.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The zone's name as the system knows it (TZ, else /etc/timezone), and its offset now.
nlohmann::ordered_json timeZone() {
    std::string name;
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        name = tz;
    } else {
        // A missing or empty file leaves the name empty, which the record then gives as
        // "localtime".
        std::ifstream file("/etc/timezone");
        std::getline(file, name);
    }
    nlohmann::ordered_json zone;
    zone["name"] = name.empty() ? "localtime" : name;
    // Whole minutes: a result of 7200 is recorded as 120.
    zone["utcOffsetMinutes"] = platform::currentUtcOffset() / 60;
    return zone;
}

const char* formatName(VideoFormat format) {
    return format == VideoFormat::H264Mp4 ? "mp4" : "mkv";
}

} // namespace

// The suffix is added, not exchanged: "a.mp4" gives "a.mp4.json", so "a.mkv" beside it keeps a
// record of its own.
std::string recordPathFor(const std::string& output) {
    return output + ".json";
}

nlohmann::ordered_json commonRecordFields(const std::string& program, const std::string& version,
                                          const std::string& trackPath,
                                          const std::string& trackSha256) {
    // An ordered object keeps its keys in the order they are set here, so this order is the one in
    // the written file.
    nlohmann::ordered_json record;
    record["program"] = program;
    record["version"] = version;
    record["createdUtc"] = utcNow();
    record["timeZone"] = timeZone();
    // With an error code file_size() does not throw. A track that cannot be measured is recorded
    // with size 0, and the export still gets its record.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(trackPath, error);
    record["track"] = {{"path", trackPath}, {"size", error ? 0 : size}, {"sha256", trackSha256}};
    return record;
}

nlohmann::ordered_json videoRecord(const RangeExport& job, const RangeExportResult& result,
                                   const std::string& outputSha256) {
    // The key order of the common fields comes first; everything below is appended after them.
    nlohmann::ordered_json record =
        commonRecordFields(job.program, job.version, job.view.path, result.trackSha256);
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(job.output, error);
    record["output"] = {{"path", job.output},        {"format", formatName(job.format)},
                        {"encoder", result.encoder}, {"width", result.width},
                        {"height", result.height},   {"size", error ? 0 : size},
                        {"sha256", outputSha256}};
    // These two settings apply to H.264 only, so a Matroska record has neither key.
    if (job.format == VideoFormat::H264Mp4) {
        record["output"]["crf"] = job.crf;
        record["output"]["burnIn"] = job.burnIn;
    }
    // Made as an array from the start, so that a job without spans is written as [] and not as
    // null.
    nlohmann::ordered_json spans = nlohmann::ordered_json::array();
    for (const PositionSpan& span : job.spans) {
        // A brace list made up of pairs that each begin with a string becomes a JSON object, here
        // {"first": ..., "last": ...}. Adding an element of another shape would turn it into an
        // array of arrays.
        spans.push_back({{"first", span.first}, {"last", span.last}});
    }
    record["view"] = {{"positions", spans},
                      {"scaleStep", job.view.scaleStep},
                      {"pairFields", job.view.pairFields},
                      {"cameraMask", job.view.cameraMask}};
    // Each exported frame has one entry in the first list. The other two repeat only its position,
    // and a frame that is both retimed and damaged stands in both.
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    nlohmann::ordered_json retimed = nlohmann::ordered_json::array();
    nlohmann::ordered_json damaged = nlohmann::ordered_json::array();
    for (const ExportedFrame& frame : result.frames) {
        frames.push_back({{"position", frame.position},
                          {"timeMs", frame.timeMs},
                          {"recorded", frame.recorded},
                          {"camera", frame.camera}});
        if (frame.retimed) {
            retimed.push_back(frame.position);
        }
        if (frame.damaged) {
            damaged.push_back(frame.position);
        }
    }
    record["frames"] = frames;
    // Pictures without a time of their own, or whose recording time was not later than the
    // frame before: each is shown 1 ms after it instead (the first frame at 0).
    record["retimed"] = retimed;
    // Frames whose second field was rejected: each shows its first field alone.
    record["damaged"] = damaged;
    nlohmann::ordered_json unreadable = nlohmann::ordered_json::array();
    for (const LeftOutPicture& picture : result.unreadable) {
        unreadable.push_back({{"position", picture.position}, {"reason", picture.reason}});
    }
    // Only unreadable pictures are listed with a reason. The entry for positions beyond the file
    // comes from the job, the others from the result.
    record["leftOut"] = {{"unreadable", unreadable},
                         {"otherCamera", result.otherCamera},
                         {"joinedFields", result.joinedFields},
                         {"beyondFile", job.beyondFile}};
    return record;
}

bool writeVideoRecord(const RangeExport& job, const RangeExportResult& result, std::string& error) {
    // The hash is taken from the file on disk and not from data in memory, so the video has to be
    // finished first. If it cannot be read, no record is written.
    const std::optional<std::string> outputHash = sha256OfFile(job.output);
    if (!outputHash) {
        error = "cannot read " + job.output + " back to hash it";
        return false;
    }
    return writeRecordBeside(job.output, videoRecord(job, result, *outputHash), error);
}

bool writeRecordBeside(const std::string& output, const nlohmann::ordered_json& record,
                       std::string& error) {
    const std::string path = recordPathFor(output);
    // Paths may hold bytes that are not valid UTF-8. The replace handler writes U+FFFD for them,
    // where the default handler would throw and lose the record.
    const std::string text =
        record.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    platform::ReplacingFile file;
    std::FILE* out = file.open(path);
    // A short write counts as a failure, and commit() is reached only after the whole text was
    // accepted.
    if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        !file.commit()) {
        // The message is fetched before abandon(), while the file still holds the failure.
        error = "cannot write " + path + ": " + file.error();
        file.abandon();
        return false;
    }
    return true;
}

} // namespace video
