// vidoria-cli list TRACK [--from N] [--to M] [--json] [--salvage]: one line per position.
#include "cli/cli.h"
#include "cli/picture_inspection.h"
#include "cli/walk_plan.h"
#include "evidence/picture_evidence.h"

#include "base/time_stamp.h"

#include <cinttypes>
#include <cstdio>

namespace cli {

namespace {

constexpr const char* kListUsage =
    "usage: vidoria-cli list TRACK [--from N] [--to M] [--json] [--salvage]\n"
    "Lists the pictures at positions N to M (default: the recorded pictures): camera, date,\n"
    "time, picture number, kind, size and the stored and computed data checksums. A record\n"
    "that cannot be read is listed with the reason and, when its header parses, the header's\n"
    "fields. Positions whose slots lie beyond the end of the file are reported as one\n"
    "finding (exit status 1). --salvage opens a track whose oldest or newest picture cannot\n"
    "be read.\n";

// Continues the object that printJson has opened, so the text starts with a comma and leaves the
// brace open.
void printJsonHeader(const PictureHeader& h) {
    const std::string date = formatDate(h.day, h.month, h.year);
    const std::string time = formatTime(h.hour, h.minute, h.second);
    // The header counts cameras from 0 and the listing from 1: a stored 0 is printed as camera 1.
    std::printf(",\"kind\":%d,\"camera\":%d,\"date\":\"%s\",\"time\":\"%s\",\"ms\":%d",
                static_cast<int>(h.kind()), h.cameraNumber + 1, date.c_str(), time.c_str(),
                h.milliseconds);
    // The key is present either way, so a reader of the output can tell an unconverted time from a
    // missing field.
    if (h.timeConverted) {
        std::printf(",\"timeMs\":%" PRId64, h.time);
    } else {
        std::printf(",\"timeMs\":null");
    }
    std::printf(",\"pictureNumber\":%u,\"pictureType\":%u,\"fieldPicture\":%s,"
                "\"firstField\":%s,\"width\":%u,\"height\":%u,\"storedCrc\":%u",
                h.pictureNumber, h.pictureType, h.fieldPicture ? "true" : "false",
                h.firstField ? "true" : "false", h.width, h.height, h.storedDataChecksum);
}

// Builds one object per line in pieces. The header's fields depend on the header alone, so an
// unreadable picture can still show them, and whichever branch comes last closes the brace and
// ends the line.
void printJson(const PictureInspection& p) {
    std::printf("{\"position\":%d,\"slot\":%u,\"result\":%d,\"readable\":%s", p.position, p.slot,
                p.result, p.readable() ? "true" : "false");
    if (p.headerValid()) {
        printJsonHeader(p.header);
    }
    if (p.readable()) {
        std::printf(",\"dataCrc\":%u,\"modified\":%s}\n", p.dataCrc,
                    p.modified() ? "true" : "false");
    } else {
        // The reason is free text, so jsonString supplies its quotes and escapes; the format
        // string adds none.
        std::printf(",\"reason\":%s}\n", jsonString(p.reason).c_str());
    }
}

void printTextHeader(const PictureHeader& h) {
    std::printf("cam %2d  %s %s%s  #%-8u %-13s %4ux%-4u", h.cameraNumber + 1,
                formatDate(h.day, h.month, h.year).c_str(),
                formatTime(h.hour, h.minute, h.second).c_str(),
                formatMilliseconds(h.milliseconds).c_str(), h.pictureNumber,
                pictureKindName(h.kind()), h.width, h.height);
}

void printText(const PictureInspection& p) {
    std::printf("%8d  slot %-8u  ", p.position, p.slot);
    if (p.headerValid()) {
        printTextHeader(p.header);
    }
    if (p.readable()) {
        std::printf("  crc %08x%s\n", p.dataCrc, p.modified() ? "  MODIFIED" : "");
    } else {
        // The slot column already ends in two blanks, so the separator is added only when header
        // columns stand in between.
        std::printf("%sunreadable (%d): %s\n", p.headerValid() ? "  " : "", p.result,
                    p.reason.c_str());
    }
}

} // namespace

int runList(const Arguments& args) {
    const CommandLine line(
        "list", kListUsage,
        {{"--from", true}, {"--to", true}, {"--json", false}, {"--salvage", false}}, args);
    if (const std::optional<int> status = line.stop(1)) {
        return *status;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, line.arguments()[0], line.has("--salvage"))) {
        return kExitUsage;
    }
    // The cast comes before the subtraction, so that a count of 0 gives -1 instead of wrapping
    // round. The limit is the slot count and not the picture count, so positions outside the
    // recorded pictures can be asked for.
    const int64_t lastSlot = static_cast<int64_t>(reader.slotCount()) - 1;
    int64_t from = 0;
    int64_t to = reader.pictureCount() - 1;
    if (!line.number("--from", 10, 0, lastSlot, from) ||
        !line.number("--to", 10, 0, lastSlot, to)) {
        return kExitUsage;
    }
    // Reversed ends are a mistake only when both were typed. A track without pictures has the
    // default range 0 to -1, and --from 20 on a track of 10 pictures leaves to at 9; both go on to
    // the plan.
    if (from > to && line.has("--from") && line.has("--to")) {
        return line.usageError("--from " + std::to_string(from) + " lies after --to " +
                               std::to_string(to));
    }
    const bool json = line.has("--json");
    const WalkPlan plan = planWalk(reader, from, to);
    PictureInspector inspector(reader);
    // One result object serves all positions: inspect() fills it and it is printed before the next
    // position overwrites it.
    PictureInspection picture;
    plan.forEach([&](TrackPosition p) {
        inspector.inspect(p, picture);
        json ? printJson(picture) : printText(picture);
    });
    // Positions beyond the end of the file are what sets status 1. Unreadable or modified pictures
    // appear in their rows and leave the status at 0.
    if (plan.beyondFile > 0) {
        plan.printFinding(json);
        return kExitFinding;
    }
    return kExitOk;
}

} // namespace cli
