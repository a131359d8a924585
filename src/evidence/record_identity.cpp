/*
 * Builds the common head of a record as ordered JSON and supplies the time, offset and file
 * helpers around it. The moment written comes in as milliseconds since 1970 and is used for the
 * UTC text, the zone name and the offset alike, so the three agree. The text then goes out through
 * a ReplacingFile, either committed here or left to the caller.
 */
#include "evidence/record_identity.h"

#include "base/time_stamp.h"
#include "platform/replacing_file.h"
#include "platform/time_zone.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// 134774 days of 86400000 ms.
constexpr int64_t kMsFrom1601To1970 = 11644473600000LL;

} // namespace

int64_t currentUnixMs() {
    return TimeStamp::nowMs() - kMsFrom1601To1970;
}

int64_t unixMsOf(int64_t msSince1601) {
    return msSince1601 - kMsFrom1601To1970;
}

std::string utcText(int64_t unixMs) {
    // Rounds down for times before 1970 too, where plain division would round towards zero. For -1
    // this gives day -1 and 86399999 ms within it, printed as 23:59:59.999.
    const int64_t days = (unixMs >= 0 ? unixMs : unixMs - 86399999) / 86400000;
    const int64_t inDay = unixMs - days * 86400000;
    int64_t year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  static_cast<long long>(year), month, day, static_cast<int>(inDay / 3600000),
                  static_cast<int>(inDay / 60000 % 60), static_cast<int>(inDay / 1000 % 60),
                  static_cast<int>(inDay % 1000));
    return text;
}

std::string utcOffsetText(int64_t offsetSeconds) {
    // The sign is written separately, because -1800 / 3600 is 0 and would lose it. -5400 gives
    // "-01:30"; seconds beyond the full minute are dropped.
    const int64_t magnitude = std::llabs(offsetSeconds);
    char text[16];
    std::snprintf(text, sizeof text, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+',
                  static_cast<int>(magnitude / 3600), static_cast<int>(magnitude / 60 % 60));
    return text;
}

RecordJson recordIdentity(const RecordAuthor& author, const TrackIdentity& track, int64_t unixMs) {
    const int64_t seconds = unixMs / 1000;
    // An offset that cannot be determined is recorded as 0, "+00:00".
    const int64_t offset = platform::utcOffsetAt(seconds).value_or(0);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(track.path, error);
    RecordJson out = {
        {"program", {{"name", author.program}, {"version", author.version}}},
        {"utcTime", utcText(unixMs)},
        {"timeZone",
         {{"name", platform::timeZoneName(seconds)},
          {"utcOffsetSeconds", offset},
          {"utcOffset", utcOffsetText(offset)}}},
    };
    // Added here, not later, because members keep their order of insertion: these two stand
    // between the time zone and the track.
    if (author.caseText) {
        out["case"] = *author.caseText;
    }
    if (author.examiner) {
        out["examiner"] = *author.examiner;
    }
    // If the path could not be made absolute, it is recorded as given.
    out["track"] = {{"path", error ? track.path : absolute.lexically_normal().string()},
                    {"size", track.size},
                    {"sha256", track.sha256}};
    return out;
}

std::string jsonText(const RecordJson& json, int indent) {
    // The replace handler keeps dump from throwing on invalid UTF-8.
    return json.dump(indent, ' ', false, RecordJson::error_handler_t::replace) + "\n";
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& reason,
                   platform::ReplacingFile* pending) {
    platform::ReplacingFile own;
    platform::ReplacingFile& file = pending != nullptr ? *pending : own;
    std::FILE* out = file.open(path);
    if (out == nullptr) {
        reason = file.error();
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        file.abandon();
        reason = file.error().empty() ? "write failed" : file.error();
        return false;
    }
    // With pending the file is only synced, so the caller can still decide about the replacement;
    // otherwise it is committed here.
    if (!(pending != nullptr ? file.sync() : file.commit())) {
        reason = file.error();
        return false;
    }
    return true;
}
