// Seeds for fuzz_header_parse: every header form, each behind its two-byte declared length.
#include "seed_registry.h"
#include "testkit/header_writer.h"

#include <algorithm>

namespace {

// Both length bytes stay 0xFF, so the declared length is 65535 in either byte order, whatever the
// header's real size; the header is copied in behind them from offset 2.
testkit::Bytes declared(const testkit::Bytes& header) {
    testkit::Bytes out(2 + header.size(), 0xFF);
    std::copy(header.begin(), header.end(), out.begin() + 2);
    return out;
}

std::vector<seeds::NamedInput> headerParseSeeds() {
    using namespace testkit;
    std::vector<seeds::NamedInput> out;
    out.push_back({"typed_v0", declared(typedHeader({.version = 0}))});
    TypedHeaderSpec v1;
    v1.flags = 5;
    v1.extraValues = {1, 2, 3};
    v1.dataChecksum = 0xCAFE;
    out.push_back({"typed_v1", declared(typedHeader(v1))});
    // The same spec gains a tag block, so the next seed keeps the flags, extra values and checksum
    // of typed_v1 and differs from it only in its tags.
    v1.tagBlock = join({textRecord(1, "ABC"), textRecord(10000, "DE"),
                        maskListRecord(cellMask({{0, 0}, {1, 0}})),
                        nestedListRecord({calibrationRecord(10, 5, 900000, 1100000)})});
    out.push_back({"typed_v1_tags", declared(typedHeader(v1))});
    out.push_back({"early", declared(earlyHeader({}))});
    out.push_back({"snake", declared(snakeHeader(1, 2))});
    out.push_back(
        {"info", declared(infoHeader(
                     {infoChunk("TIME", infoU64(12765902400250ull)), infoChunk("CMID", infoU32(3)),
                      infoChunk("CMNM", infoText("Gate")), infoChunk("DVSN", infoText("DV-1")),
                      infoChunk("APNR", infoU64(7)), infoChunk("DTYP", {'M', 'P', 'G', '2'})}))});
    // A single chunk with an explicit third argument of 40, which the chunks of the info seed
    // leave at its default.
    out.push_back({"info_bad_chunk", declared(infoHeader({infoChunk("TIME", infoU64(1), 40)}))});
    return out;
}

} // namespace

VIDORIA_SEEDS(header_parse, headerParseSeeds)
