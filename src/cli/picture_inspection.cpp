/*
 * Fills a PictureInspection in stages: a full read, a header-only read if that fails with a
 * message, then the header parse. The reader's message text tells a failed read from an empty
 * slot.
 */
#include "cli/picture_inspection.h"

#include "cli/cli.h"

namespace cli {

// One buffer of the reader's record capacity serves every inspect call, so each call overwrites
// the record before it.
PictureInspector::PictureInspector(CLocalTrackAccessOrlo& reader)
    : reader_(reader), record_(new uint8_t[reader.recordCapacity()]) {}

void PictureInspector::inspect(TrackPosition position, PictureInspection& out) {
    out.position = position;
    out.slot = slotOfPosition(reader_.layout(), position);
    out.result = 0;
    out.dataCrc = 0;
    out.reason.clear();
    // A message left from an earlier call would make an empty slot look like a failed read.
    reader_.clearMessageText();
    out.read = reader_.readPicture(position, record_.get(), &out.dataCrc);
    if (!out.read) {
        const bool failed = reader_.messageText()[0] != '\0';
        out.reason = failed ? readerMessage(reader_) : "the record holds no picture data";
        reader_.clearMessageText();
        // Without a message the header is in the buffer already: an empty slot costs one read.
        out.headerParsed = !failed || reader_.readPicture(position, record_.get(), nullptr);
        reader_.clearMessageText();
    } else {
        out.headerParsed = true;
    }
    if (out.headerParsed) {
        out.result = out.header.parse(record_.get(), kPictureHeaderBytes);
    }
    // Here the data was read, so no reason has been set yet; a failed read keeps the reason it
    // already has.
    if (out.read && out.result != kHeaderOk) {
        out.reason = "the picture header does not parse";
    }
}

} // namespace cli
