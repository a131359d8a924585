// vidoria-cli verify TRACK [--json]: checks every recorded picture against its checksums.
#include "cli/cli.h"
#include "cli/picture_inspection.h"

#include <cstdio>

namespace cli {

namespace {

constexpr const char* kVerifyUsage =
    "usage: vidoria-cli verify TRACK [--json]\n"
    "Reads every recorded picture and compares its data and header checksums. Exit status 0\n"
    "when every picture is intact, 1 when any is modified or unreadable.\n";

} // namespace

int runVerify(Arguments args) {
    if (printHelp(args, kVerifyUsage)) {
        return kExitOk;
    }
    const bool json = takeFlag(args, "--json");
    if (!noUnknownOptions(args, kVerifyUsage) || args.size() != 1) {
        std::fputs(kVerifyUsage, stderr);
        return kExitUsage;
    }
    CLocalTrackAccessOrlo reader;
    if (!openTrack(reader, args[0])) {
        return kExitUsage;
    }
    const int count = reader.pictureCount();
    PictureInspector inspector(reader);
    PictureInspection picture;
    int modified = 0;
    int unreadable = 0;
    ProgressBar progress("verifying", count);
    for (int p = 0; p < count; ++p) {
        inspector.inspect(p, picture);
        progress.update(p + 1);
        const char* finding = nullptr;
        if (picture.result == kHeaderBadCheck) {
            finding = "header-check";
            ++modified;
        } else if (!picture.readable()) {
            finding = "unreadable";
            ++unreadable;
        } else if (picture.modified()) {
            finding = "modified";
            ++modified;
        }
        if (finding != nullptr && json) {
            std::printf("{\"position\":%d,\"slot\":%u,\"finding\":\"%s\",\"result\":%d,"
                        "\"storedCrc\":%u,\"dataCrc\":%u,\"reason\":%s}\n",
                        p, picture.slot, finding, picture.result,
                        picture.readable() ? picture.header.storedDataChecksum : 0u,
                        picture.dataCrc, jsonString(picture.reason).c_str());
        } else if (finding != nullptr) {
            std::printf("position %d (slot %u): %s%s%s\n", p, picture.slot, finding,
                        picture.reason.empty() ? "" : ": ", picture.reason.c_str());
        }
    }
    const int intact = count - modified - unreadable;
    if (json) {
        std::printf("{\"pictures\":%d,\"intact\":%d,\"modified\":%d,\"unreadable\":%d}\n", count,
                    intact, modified, unreadable);
    } else {
        std::printf("%d pictures: %d intact, %d modified, %d unreadable\n", count, intact, modified,
                    unreadable);
    }
    return modified + unreadable == 0 ? kExitOk : kExitFinding;
}

} // namespace cli
