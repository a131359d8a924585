// Opens any bytes as a track file and walks it: steps both ways with and without field
// pairing, moves past filtered cameras and runs the date and time search.
#include "fuzz_target.h"

#include "track/local_track_access.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class SilentReporter final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view) override {}
};

const std::string& inputPath() {
    static const std::string path = "/tmp/vidoria_fuzz_track_" + std::to_string(::getpid());
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SilentReporter silent;
    static CLocalTrackAccessOrlo* reader = [] {
        auto* r = new CLocalTrackAccessOrlo(&silent);
        r->initialize();
        return r;
    }();
    std::FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (reader->open(inputPath())) {
        for (bool pairing : {false, true}) {
            reader->setFieldPairing(pairing);
            reader->moveTo(0, true);
            for (int i = 0; i < 4; ++i) {
                reader->step(1);
            }
            reader->step(-2);
            reader->move(-1, false);
            reader->fillPictureInfo();
            reader->statusText();
        }
        reader->setCameraMask(0x5);
        reader->moveTo(1, true);
        reader->setSearch(reader->currentHeader().time, 0,
                          static_cast<TrackPosition>(reader->last() - reader->first()));
        for (int i = 0; i < 4 && reader->searchStep(); ++i) {
        }
        if (reader->beginProcessing()) {
            reader->endProcessing();
        }
        reader->processedPixels();
        reader->close();
    }
    return 0;
}
