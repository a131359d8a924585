// Seeds for fuzz_tag_readers: three picture option bytes, then tag lists with cell masks and
// calibrations, and a chunk sequence.
#include "seed_registry.h"
#include "testkit/header_writer.h"

#include <algorithm>

namespace {

// Only the first option byte varies between seeds; the other two are fixed at 63 and 47, and the
// block starts at offset 3.
testkit::Bytes withPicture(uint8_t options, const testkit::Bytes& block) {
    testkit::Bytes out(3 + block.size());
    out[0] = options;
    out[1] = 63;
    out[2] = 47;
    std::copy(block.begin(), block.end(), out.begin() + 3);
    return out;
}

std::vector<seeds::NamedInput> tagReaderSeeds() {
    using namespace testkit;
    std::vector<seeds::NamedInput> out;
    const CellMask some = cellMask({{0, 0}, {1, 0}, {5, 7}, {31, 31}});
    // Filling with 0xFF sets every bit of the mask, in contrast to the four cells of the one
    // above.
    CellMask all{};
    all.fill(0xFF);
    out.push_back({"mask", withPicture(0x82, join({textRecord(1, "A"), maskListRecord(some)}))});
    // The mask and the calibration both sit inside a nested list, with no record beside it at the
    // top level.
    out.push_back(
        {"nested_mask_calibration",
         withPicture(0x02,
                     join({nestedListRecord({overlayMaskRecord(all),
                                             calibrationRecord(-40, -20, 500000, 2000000)})}))});
    // These are the limits of the 32-bit types: the distance from INT32_MIN to INT32_MAX is
    // 4294967295, too large for a signed 32-bit difference.
    out.push_back({"huge_calibration",
                   withPicture(0x81, join({maskListRecord(all),
                                           nestedListRecord({calibrationRecord(
                                               INT32_MIN, INT32_MAX, UINT32_MAX, UINT32_MAX)})}))});
    out.push_back({"chunks", withPicture(0, join({infoChunk("TIME", infoU64(5)),
                                                  infoChunk("CMNM", infoText("camera")),
                                                  infoChunk("DTYP", {'M', 'P', 'G', '2'})}))});
    return out;
}

} // namespace

VIDORIA_SEEDS(tag_readers, tagReaderSeeds)
