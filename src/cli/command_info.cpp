// vidoria-cli info TRACK [--json]: what the track header says.
#include "cli/cli.h"

#include "base/bytes.h"
#include "track/track_format.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace cli {

namespace {

const char* formName(TrackForm form) {
    switch (form) {
    case TrackForm::Version5:
        return "v5";
    case TrackForm::Early:
        return "early";
    case TrackForm::SinglePicture:
        return "single";
    }
    return "?";
}

constexpr const char* kInfoUsage = "usage: vidoria-cli info TRACK [--json]\n"
                                   "Shows the form, slot size, slot count, write index, whether\n"
                                   "the ring has wrapped and the number of recorded pictures.\n";

} // namespace

int runInfo(Arguments args) {
    if (takeFlag(args, "--help")) {
        std::fputs(kInfoUsage, stdout);
        return kExitOk;
    }
    const bool json = takeFlag(args, "--json");
    if (args.size() != 1) {
        std::fputs(kInfoUsage, stderr);
        return kExitUsage;
    }
    const std::string& path = args[0];
    std::error_code error;
    const uint64_t fileSize = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        printError("cannot open " + path);
        return kExitUsage;
    }
    uint8_t head[kTrackHeadBytes];
    uint8_t tail[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (!in) {
        printError(path + " is not a valid track");
        return kExitUsage;
    }
    if (needsTrailer(head, fileSize)) {
        in.seekg(static_cast<std::streamoff>(fileSize - 4));
        in.read(reinterpret_cast<char*>(tail), sizeof tail);
    }
    const auto layout = recognizeTrack(head, fileSize, readLe32(tail));
    if (!layout) {
        printError(path + " is not a valid track");
        return kExitUsage;
    }
    const uint32_t writeIndex = layout->range.writeIndex;
    if (json) {
        std::printf("{\"form\":\"%s\",\"slotSize\":%" PRIu64 ",\"slotCount\":%u,"
                    "\"writeIndex\":%u,\"wrapped\":%s,\"pictures\":%" PRId64 "}\n",
                    formName(layout->form), layout->slotSize, layout->header.slotCount, writeIndex,
                    layout->wrapped ? "true" : "false", layout->range.count);
    } else {
        std::printf("form:        %s\n", formName(layout->form));
        std::printf("slot size:   %" PRIu64 " bytes\n", layout->slotSize);
        std::printf("slot count:  %u\n", layout->header.slotCount);
        std::printf("write index: %u\n", writeIndex);
        std::printf("wrapped:     %s\n", layout->wrapped ? "yes" : "no");
        std::printf("pictures:    %" PRId64 "\n", layout->range.count);
    }
    return kExitOk;
}

} // namespace cli
