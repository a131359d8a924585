// What the command line reports about one position: the record read, its header parsed, its
// data checksum computed.
#pragma once

#include "header/picture_header.h"
#include "track/local_track_access.h"

#include <memory>
#include <string>

namespace cli {

struct PictureInspection {
    TrackPosition position = 0;
    uint32_t slot = 0;
    bool read = false;  // the whole record was read
    int result = 0;     // the header's parse result (0 when the record was not read)
    std::string reason; // why the picture is unreadable, empty otherwise
    PictureHeader header;
    uint32_t dataCrc = 0;

    bool readable() const { return read && result == kHeaderOk; }
    bool modified() const { return readable() && header.modifiedFor(dataCrc); }
};

class PictureInspector {
public:
    explicit PictureInspector(CLocalTrackAccessOrlo& reader);
    // Reads the record of the position, parses its header and checksums its data.
    void inspect(TrackPosition position, PictureInspection& out);

private:
    CLocalTrackAccessOrlo& reader_;
    std::unique_ptr<uint8_t[]> record_;
};

const char* kindName(PictureKind kind);

} // namespace cli
