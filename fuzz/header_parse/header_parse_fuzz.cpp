// Parses any bytes as a picture header. The first two bytes give the declared length (cut to
// the bytes that follow); the parser gets an exact-size copy of that many bytes, so a read
// beyond the declared length shows under the sanitizers.
#include "base/bytes.h"
#include "fuzz_target.h"
#include "header/picture_header.h"

#include <cstring>
#include <vector>

namespace {

void requireTerminated(const char* text, size_t capacity) {
    if (strnlen(text, capacity) == capacity) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    size_t declared = readLe16(data);
    if (declared > size - 2) {
        declared = size - 2;
    }
    const std::vector<uint8_t> exact(data + 2, data + 2 + declared);
    PictureHeader header;
    const int result = header.parse(exact.empty() ? nullptr : exact.data(), exact.size());
    if (result != kHeaderOk) {
        if (header.kind() != PictureKind::Unreadable) {
            __builtin_trap();
        }
        return 0;
    }
    requireTerminated(header.cameraName, sizeof header.cameraName);
    requireTerminated(header.serialNumber, sizeof header.serialNumber);
    requireTerminated(header.infoText, sizeof header.infoText);
    if (header.extraValueCount > kMaxExtraValues || header.tagBlockLength > kTagBlockBytes) {
        __builtin_trap();
    }
    header.setModified(header.modifiedFor(0x12345678));
    return 0;
}
