// Walks any bytes with both tag readers and draws the cell overlay they describe on a small
// picture. The first three bytes choose the picture (row order, bytes per pixel, size); the
// rest is the chunk sequence, the tag list and the tagged info block alike.
#include "fuzz_target.h"
#include "header/cell_overlay.h"
#include "header/tag_chunk_reader.h"
#include "header/tag_list_reader.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const std::vector<uint8_t> block(data + 3, data + size);

    CTagChunkReader chunks;
    uint8_t fixed[8];
    char text[16];
    const uint8_t* span = nullptr;
    int32_t spanLength = 0;
    chunks.addFixed(fourCC("TIME"), fixed, sizeof fixed);
    chunks.addText(fourCC("CMNM"), text, sizeof text);
    chunks.addSpan(fourCC("DTYP"), &span, &spanLength);
    if (chunks.walkChunks(block.data(), block.size()) && span) {
        if (span < block.data() || spanLength < 0 ||
            span + spanLength > block.data() + block.size()) {
            __builtin_trap();
        }
    }

    CTagListReader list;
    if (list.openList(block.data(), block.size())) {
        for (; list.recordTag() != kEndTag; list.nextRecord()) {
            const uint8_t* payload = list.recordPayload();
            if (payload && payload + list.recordLength() > block.data() + block.size()) {
                __builtin_trap();
            }
        }
    }

    const int32_t bytesPerPixel = 1 + data[0] % 4;
    const int32_t width = 1 + data[1] % 96;
    const int32_t height = 1 + data[2] % 96;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * bytesPerPixel), 0x5A);
    const OverlayPicture picture{pixels.data(),         width,         height,
                                 width * bytesPerPixel, bytesPerPixel, (data[0] & 0x80) != 0};
    drawCellOverlay(block.data(), block.size(), picture);
    drawCellOverlay(block.data(), block.size(), picture);
    for (const uint8_t b : pixels) {
        if (b != 0x5A) {
            __builtin_trap(); // drawing twice must restore the picture
        }
    }
    return 0;
}
