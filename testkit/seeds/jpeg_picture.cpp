// Seeds for fuzz_jpeg_picture: JPEG picture records, colour, grey and cut short.
#include "seed_registry.h"

#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"

namespace {

std::vector<seeds::NamedInput> jpegPictureSeeds() {
    using namespace testkit;
    const Bytes header = earlyHeader({});
    const Bytes colour = encodeJpeg(colourBarsRgb(48, 24), 48, 24, 75);
    // The input is RGB here too; the final argument is what makes the encoded picture grey.
    const Bytes grey = encodeJpeg(colourBarsRgb(30, 10), 30, 10, 75, true);
    std::vector<seeds::NamedInput> out;
    out.push_back({"colour", pictureRecord(header, colour, 516 + colour.size())});
    out.push_back({"grey", pictureRecord(header, grey, 516 + grey.size())});
    // The length given is 100000, while the record size is 40 bytes less than in the colour seed,
    // so the record ends before its picture does.
    out.push_back(
        {"cut", pictureRecordWithLength(header, colour, 100000, 516 + colour.size() - 40)});
    return out;
}

} // namespace

VIDORIA_SEEDS(jpeg_picture, jpegPictureSeeds)
