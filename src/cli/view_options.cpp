/*
 * Carries the view options from the option list of a command to the reader. A command adds them
 * with withViewOptions, reads them with takeViewOptions and passes the result to openForViewing.
 */
#include "cli/view_options.h"

#include "cli/cli.h"
#include "decode/field_codec_core.h"

#include <optional>

namespace cli {

std::vector<CommandLine::Option> withViewOptions(std::vector<CommandLine::Option> options) {
    // The flag is true for the options read with a value below, and false for --pair-fields, where
    // only its presence counts.
    options.insert(
        options.end(),
        {{"--scale", true}, {"--pair-fields", false}, {"--core", true}, {"--camera-mask", true}});
    return options;
}

bool takeViewOptions(const CommandLine& line, ViewOptions& options) {
    // The limits of 0 to 3 and of 32 bits, the mask being read as hexadecimal, let openForViewing
    // narrow both numbers without loss.
    if (!line.number("--scale", 10, 0, 3, options.scale) ||
        !line.number("--camera-mask", 16, 0, 0xFFFFFFFFll, options.cameraMask)) {
        return false;
    }
    options.pairFields = line.has("--pair-fields");
    if (line.has("--core")) {
        const std::optional<fieldcodec::CoreKind> core =
            fieldcodec::parseCoreKind(line.value("--core"));
        if (!core) {
            line.usageError("--core takes plain or simd");
            return false;
        }
        // The core has no field in ViewOptions; this call is the only place where the choice is
        // applied.
        fieldcodec::forceFieldCodecCore(*core);
    }
    return true;
}

bool openForViewing(CLocalTrackAccessOrlo& reader, const std::string& path,
                    const ViewOptions& options, bool salvage) {
    // The reader is initialized before the track is opened, and the settings below are reached
    // only when both succeed.
    if (!reader.initialize() || !openTrack(reader, path, salvage)) {
        return false;
    }
    reader.setDecoderScaleStep(static_cast<int>(options.scale));
    reader.setFieldPairing(options.pairFields);
    reader.setCameraMask(static_cast<uint32_t>(options.cameraMask));
    return true;
}

} // namespace cli
