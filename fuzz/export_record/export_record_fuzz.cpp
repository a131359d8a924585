// Reads any bytes as an export record, as vidoria-cli export --steps does, and replays a
// history it accepts on a small picture: every value it lets through must be safe to apply.
#include "fuzz_target.h"

#include "evidence/export_record.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordedExport record;
    std::string reason;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!parseExportRecord(text, record, reason)) {
        if (reason.empty() || reason.find('\n') != std::string::npos) {
            __builtin_trap(); // every refusal is one line
        }
        return 0;
    }
    static const std::vector<uint8_t> picture(8 * 16 * 6, 0x80);
    ImageProcessor processor;
    if (!processor.start(picture.data(), 6, 8, 8, 4) ||
        !replayHistory(processor, record.history.steps)) {
        __builtin_trap();
    }
    return 0;
}
