// vidoria-cli list TRACK [--from N] [--to M] [--json]: one line per position.
#include "cli/cli.h"
#include "cli/picture_inspection.h"

#include "base/time_stamp.h"

#include <cinttypes>
#include <cstdio>

namespace cli {

namespace {

constexpr const char* kListUsage =
    "usage: vidoria-cli list TRACK [--from N] [--to M] [--json]\n"
    "Lists the pictures at positions N to M (default: the recorded pictures): camera, date,\n"
    "time, picture number, kind, size and the stored and computed data checksums.\n";

void printJson(const PictureInspection& p) {
    std::printf("{\"position\":%d,\"slot\":%u,\"result\":%d", p.position, p.slot, p.result);
    if (!p.readable()) {
        std::printf(",\"reason\":%s}\n", jsonString(p.reason).c_str());
        return;
    }
    const PictureHeader& h = p.header;
    const std::string date = formatDate(h.day, h.month, h.year);
    const std::string time = formatTime(h.hour, h.minute, h.second);
    std::printf(",\"kind\":%d,\"camera\":%d,\"date\":\"%s\",\"time\":\"%s\",\"ms\":%d",
                static_cast<int>(h.kind()), h.cameraNumber + 1, date.c_str(), time.c_str(),
                h.milliseconds);
    if (h.timeConverted) {
        std::printf(",\"timeMs\":%" PRId64, h.time);
    } else {
        std::printf(",\"timeMs\":null");
    }
    std::printf(",\"pictureNumber\":%u,\"pictureType\":%u,\"fieldPicture\":%s,"
                "\"firstField\":%s,\"width\":%u,\"height\":%u,\"storedCrc\":%u,"
                "\"dataCrc\":%u,\"modified\":%s}\n",
                h.pictureNumber, h.pictureType, h.fieldPicture ? "true" : "false",
                h.firstField ? "true" : "false", h.width, h.height, h.storedDataChecksum, p.dataCrc,
                p.modified() ? "true" : "false");
}

void printText(const PictureInspection& p) {
    if (!p.readable()) {
        std::printf("%8d  slot %-8u  unreadable (%d): %s\n", p.position, p.slot, p.result,
                    p.reason.c_str());
        return;
    }
    const PictureHeader& h = p.header;
    std::printf("%8d  slot %-8u  cam %2d  %s %s%s  #%-8u %-13s %4ux%-4u  crc %08x%s\n", p.position,
                p.slot, h.cameraNumber + 1, formatDate(h.day, h.month, h.year).c_str(),
                formatTime(h.hour, h.minute, h.second).c_str(),
                formatMilliseconds(h.milliseconds).c_str(), h.pictureNumber, kindName(h.kind()),
                h.width, h.height, p.dataCrc, p.modified() ? "  MODIFIED" : "");
}

} // namespace

int runList(Arguments args) {
    if (printHelp(args, kListUsage)) {
        return kExitOk;
    }
    const bool json = takeFlag(args, "--json");
    std::string fromText;
    std::string toText;
    const bool hasFrom = takeOption(args, "--from", fromText);
    const bool hasTo = takeOption(args, "--to", toText);
    if (!noUnknownOptions(args, kListUsage) || args.size() != 1) {
        std::fputs(kListUsage, stderr);
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, args[0])) {
        return kExitUsage;
    }
    const int64_t lastSlot = static_cast<int64_t>(reader.slotCount()) - 1;
    int64_t from = 0;
    int64_t to = reader.pictureCount() - 1;
    if ((hasFrom && !parseNumber(fromText, 10, 0, lastSlot, from)) ||
        (hasTo && !parseNumber(toText, 10, 0, lastSlot, to))) {
        printError("positions run from 0 to " + std::to_string(lastSlot));
        return kExitUsage;
    }
    PictureInspector inspector(reader);
    PictureInspection picture;
    for (int64_t p = from; p <= to; ++p) {
        inspector.inspect(static_cast<TrackPosition>(p), picture);
        json ? printJson(picture) : printText(picture);
    }
    return kExitOk;
}

} // namespace cli
