// vidoria-cli sync TRACK... --at "YYYY-MM-DD HH:MM:SS": the pictures several tracks show at
// one moment of a common clock.
#include "cli/cli.h"
#include "cli/local_time_argument.h"

#include "base/picture_record.h"
#include "sync/picture_time_reader.h"
#include "sync/sync_model.h"
#include "track/local_track_access.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

namespace cli {

namespace {

constexpr const char* kSyncUsage =
    "usage: vidoria-cli sync TRACK... --at \"YYYY-MM-DD HH:MM:SS\" [--offset N=MS ...]\n"
    "                        [--cameras N=C,C,... ...] [--json]\n"
    "Puts one to four tracks on one clock and prints, for each track in the order given, the\n"
    "picture it shows at the master time --at (local time): the last picture at or before\n"
    "the master time minus the track's offset whose camera is admitted, with its position, its\n"
    "own time and the difference of that time (moved by the offset) to the master time in\n"
    "milliseconds, 0 or negative. Before a track's first picture it shows none.\n"
    "--offset N=MS gives track N (counted from 1) an offset of MS milliseconds, which may be\n"
    "negative: a track whose recorder's clock runs behind the master clock gets a positive\n"
    "offset. --cameras N=C,C,... admits only the cameras C (1 to 24) of track N. Both may be\n"
    "given once per track.\n"
    "The header of every recorded picture is read once. Pictures are ordered by their own\n"
    "times and pictures of equal time by position, so on a track whose clock was set back\n"
    "each picture is shown where its time belongs, and of equal times the one recorded last.\n"
    "Pictures whose header cannot be read or carries no valid time, and positions whose slots\n"
    "lie beyond the end of the file, are left out and reported (exit status 1).\n"
    "--json prints one object per track: {\"track\", \"position\", \"time\", \"timeMs\",\n"
    "\"differenceMs\"}, the last four null where the track shows no picture.\n";

// Each camera has one bit in a uint32_t mask, camera 1 in bit 0 and camera 24 in bit 23, so the
// count must not grow beyond 32.
constexpr int64_t kCameraCount = 24;

// Splits "N=VALUE" into the track number (1 to tracks) and the value; false after a usage
// error.
bool splitTrackValue(const CommandLine& line, const char* option, const std::string& given,
                     size_t tracks, size_t& track, std::string& value) {
    const size_t equals = given.find('=');
    int64_t number = 0;
    // The missing '=' has to be tested first. Without that test "2" alone would pass as track 2,
    // and since npos + 1 wraps to 0 its value would be "2" as well.
    if (equals == std::string::npos ||
        !parseNumber(given.substr(0, equals), 10, 1, static_cast<int64_t>(tracks), number)) {
        line.usageError(std::string(option) + " takes N=... with a track N from 1 to " +
                        std::to_string(tracks) + ", not '" + given + "'");
        return false;
    }
    // Users count tracks from 1, the vectors from 0: "2=-500" gives track 1 and the value "-500".
    track = static_cast<size_t>(number - 1);
    value = given.substr(equals + 1);
    return true;
}

// Takes the sign off first and checks the magnitude, so that one limit serves both directions:
// "-1500" is parsed as 1500 and stored as -1500. On failure `offset` keeps its old value.
bool parseOffset(const std::string& text, int64_t& offset) {
    const bool negative = !text.empty() && text[0] == '-';
    int64_t magnitude = 0;
    if (!parseNumber(negative ? text.substr(1) : text, 10, 0, tracksync::kMaxOffsetMs, magnitude)) {
        return false;
    }
    offset = negative ? -magnitude : magnitude;
    return true;
}

// Turns a comma list into a bit mask: "1,3,24" sets bits 0, 2 and 23, which is 0x800005. A camera
// named twice sets the same bit again and changes nothing. On failure the mask may hold the
// cameras read so far, so the caller must not use it.
bool parseCameras(const std::string& text, uint32_t& mask) {
    mask = 0;
    size_t start = 0;
    // The comparison includes the end of the text, so that the empty item after a closing comma,
    // or an empty list, still goes through parseNumber instead of being skipped. After the last
    // item `comma` equals the size, `start` becomes one more and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        int64_t camera = 0;
        if (!parseNumber(text.substr(start, comma - start), 10, 1, kCameraCount, camera)) {
            return false;
        }
        mask |= 1u << (camera - 1);
        start = comma + 1;
    }
    return true;
}

// Both vectors have one entry per track in command line order; entry 0 belongs to the track the
// user calls 1.
struct TrackSettings {
    std::vector<int64_t> offsets;
    std::vector<uint32_t> cameraMasks;
};

// Reads "N=VALUE" options into one value per track (each track at most once); false after a
// usage error.
template <typename T, typename Parse>
bool readPerTrack(const CommandLine& line, const char* option, const std::string& expected,
                  Parse parse, std::vector<T>& values) {
    // The caller must have sized `values` to the number of tracks and filled in the defaults: the
    // size is the upper limit for N, and a track no option names keeps its default. Repeats are
    // tracked apart from the values, so "1=0" followed by "1=5" is refused although 0 is also the
    // default offset.
    std::vector<bool> given(values.size());
    for (const std::string& text : line.values(option)) {
        size_t track = 0;
        std::string value;
        if (!splitTrackValue(line, option, text, values.size(), track, value)) {
            return false;
        }
        if (given[track]) {
            line.usageError(std::string(option) + " is given twice for track " +
                            std::to_string(track + 1));
            return false;
        }
        // The parser writes straight into the track's entry. A failed parse can leave that entry
        // half changed, which is harmless only as long as callers give up on false.
        if (!parse(value, values[track])) {
            line.usageError(std::string(option) + " takes " + expected + ", not '" + value + "'");
            return false;
        }
        given[track] = true;
    }
    return true;
}

// Sets the defaults, offset 0 and every camera admitted, before the options overwrite single
// entries. A mistake in --offset ends the reading before --cameras is looked at, so the user gets
// one usage error at a time.
bool readSettings(const CommandLine& line, size_t tracks, TrackSettings& settings) {
    settings.offsets.assign(tracks, 0);
    settings.cameraMasks.assign(tracks, tracksync::kEveryCamera);
    const std::string limit = std::to_string(tracksync::kMaxOffsetMs);
    return readPerTrack(line, "--offset", "milliseconds from -" + limit + " to " + limit,
                        parseOffset, settings.offsets) &&
           readPerTrack(line, "--cameras", "cameras from 1 to 24 separated by commas", parseCameras,
                        settings.cameraMasks);
}

// The local date and time the picture's header states, with milliseconds (computed from its
// time should the header no longer be readable).
std::string storedTime(CLocalTrackAccessOrlo& reader, const tracksync::PictureTime& picture) {
    uint8_t buffer[kPictureHeaderBytes];
    PictureHeader header;
    CalendarTime t;
    if (reader.readPicture(picture.position, buffer, nullptr) &&
        header.parse(buffer, kPictureHeaderBytes) == kHeaderOk) {
        // The fields are copied as the header has them, with no conversion between time zones in
        // between.
        t = {header.year,   header.month,  header.day,         header.hour,
             header.minute, header.second, header.milliseconds};
    } else {
        // TimeStamp is built from microseconds, hence the factor 1000 on the index's milliseconds.
        t = TimeStamp(picture.timeMs * 1000).toLocal();
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

// `track` counts from 0 and is printed from 1. Without a picture, `time` and `difference` are
// ignored, so callers may pass fillers for them.
void printTrack(bool json, size_t track, const std::optional<tracksync::PictureTime>& picture,
                const std::string& time, int64_t difference) {
    if (json) {
        nlohmann::ordered_json line;
        line["track"] = track + 1;
        // The keys are first set to null, so that each line has the same keys in the same order
        // whether or not a picture follows; ordered_json keeps them in the order of insertion.
        line["position"] = nullptr;
        line["time"] = nullptr;
        line["timeMs"] = nullptr;
        line["differenceMs"] = nullptr;
        if (picture) {
            line["position"] = picture->position;
            line["time"] = time;
            line["timeMs"] = picture->timeMs;
            line["differenceMs"] = difference;
        }
        std::printf("%s\n", line.dump().c_str());
    } else if (picture) {
        std::printf("track %zu: position %d  %s  %" PRId64 " ms\n", track + 1, picture->position,
                    time.c_str(), difference);
    } else {
        std::printf("track %zu: no picture (before its first picture)\n", track + 1);
    }
}

} // namespace

int runSync(const Arguments& args) {
    const CommandLine line(
        "sync", kSyncUsage,
        {{"--at", true}, {"--offset", true, true}, {"--cameras", true, true}, {"--json", false}},
        args);
    const size_t given = line.arguments().size();
    // stop takes one expected number of arguments, while this command accepts a range. The clamp
    // hands back the given number when it lies in the range and the nearest limit otherwise: with
    // no track it asks for 1, with too many for kMaxTracks, and the mismatch is then reported.
    if (const std::optional<int> status =
            line.stop(std::clamp<size_t>(given, 1, tracksync::kMaxTracks))) {
        return *status;
    }
    if (!line.has("--at")) {
        return line.usageError("--at is missing");
    }
    const std::string at = line.value("--at");
    TimeStamp master;
    if (!parseLocalTime(at, master)) {
        return line.usageError("not a date and time: " + at + " (expected " + kLocalTimeForm + ")");
    }
    const bool json = line.has("--json");
    TrackSettings settings;
    // All options are checked before the first track is opened, since reading every header of up
    // to four tracks can take long and a mistyped option should not cost that time.
    if (!readSettings(line, given, settings)) {
        return kExitUsage;
    }
    // The readers stay open after the indexing because storedTime reads the shown pictures'
    // headers again. Entry t of `readers`, of `indexes` and of both settings must mean the same
    // track, so the two push_back calls below belong together.
    std::vector<std::unique_ptr<CLocalTrackAccessOrlo>> readers;
    std::vector<tracksync::PictureTimes> indexes;
    bool complete = true;
    for (const std::string& path : line.arguments()) {
        auto reader = std::make_unique<CLocalTrackAccessOrlo>();
        if (!reader->initialize() || !openTrack(*reader, path)) {
            return kExitUsage;
        }
        ProgressBar bar("reading picture times", 100);
        tracksync::TrackTimes read =
            tracksync::readPictureTimes(*reader, [&bar](int64_t done, int64_t total) {
                // The bar runs to 100, so 50 of 200 pictures give 25. A total of 0 counts as
                // finished and avoids a division by zero.
                bar.update(total > 0 ? done * 100 / total : 100);
                return true;
            });
        // Pictures left out do not stop the command: the tracks are still shown with what could be
        // read, and `complete` carries the finding to the exit status.
        if (read.unreadable > 0 || read.beyondFile > 0) {
            complete = false;
            printError(path + ": " + std::to_string(read.unreadable) +
                       " pictures without a readable header and time, " +
                       std::to_string(read.beyondFile) +
                       " positions beyond the end of the file, left out");
        }
        indexes.push_back(std::move(read.times));
        readers.push_back(std::move(reader));
    }
    // The model takes over the time lists; `indexes` must not be used after this line.
    tracksync::SyncModel model(std::move(indexes));
    for (size_t t = 0; t < model.trackCount(); ++t) {
        model.setOffset(t, settings.offsets[t]);
        model.setCameraMask(t, settings.cameraMasks[t]);
    }
    // With a master time of 12:00:00.000 and an offset of 2000, the track is looked up at
    // 11:59:58.000. If its last picture by then is from 11:59:57.500, that one is shown; moved by
    // the offset it stands at 11:59:59.500, a difference of -500 ms.
    model.setMaster(master.toMs());
    for (size_t t = 0; t < model.trackCount(); ++t) {
        const std::optional<tracksync::PictureTime> picture = model.shown(t);
        const std::string time = picture ? storedTime(*readers[t], *picture) : "";
        // The 0 is only a filler for a track without a picture, for which printTrack prints no
        // difference.
        printTrack(json, t, picture, time, model.differenceMs(t).value_or(0));
    }
    return complete ? kExitOk : kExitFinding;
}

} // namespace cli
