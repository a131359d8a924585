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
    bool read = false;         // the whole record was read
    bool headerParsed = false; // the header was read and parsed (also when the record was not)
    int result = 0;            // the header's parse result (0 when the header was not read)
    std::string reason;        // why the picture is unreadable, empty otherwise
    PictureHeader header;
    uint32_t dataCrc = 0;

    bool readable() const { return read && result == kHeaderOk; }
    bool headerValid() const { return headerParsed && result == kHeaderOk; }
    bool modified() const { return readable() && header.modifiedFor(dataCrc); }
};

class PictureInspector {
public:
    explicit PictureInspector(CLocalTrackAccessOrlo& reader);
    // Reads the record of the position, parses its header and checksums its data. When the
    // whole record cannot be read (a bad data length, a slot cut short), the header alone is
    // read and parsed, so that its fields can still be reported.
    void inspect(TrackPosition position, PictureInspection& out);

private:
    CLocalTrackAccessOrlo& reader_;
    std::unique_ptr<uint8_t[]> record_;
};

} // namespace cli
