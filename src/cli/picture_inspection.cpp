#include "cli/picture_inspection.h"

#include "platform/code_page.h"

namespace cli {

PictureInspector::PictureInspector(CLocalTrackAccessOrlo& reader)
    : reader_(reader), record_(new uint8_t[reader.recordCapacity()]) {}

void PictureInspector::inspect(TrackPosition position, PictureInspection& out) {
    out.position = position;
    out.slot = slotOfPosition(reader_.layout(), position);
    out.result = 0;
    out.dataCrc = 0;
    out.reason.clear();
    out.read = reader_.readPicture(position, record_.get(), &out.dataCrc);
    if (!out.read) {
        out.reason = reader_.messageText()[0] != '\0' ? platform::ansiToUtf8(reader_.messageText())
                                                      : "the record holds no picture data";
        for (char& c : out.reason) {
            c = c == '\n' ? ' ' : c;
        }
        reader_.clearMessageText();
        return;
    }
    out.result = out.header.parse(record_.get(), kPictureHeaderBytes);
    if (out.result != kHeaderOk) {
        out.reason = "the picture header does not parse";
    }
}

const char* kindName(PictureKind kind) {
    switch (kind) {
    case PictureKind::TypedBinary:
        return "typed";
    case PictureKind::EarlyOrInfo:
        return "early-or-info";
    case PictureKind::Snake:
        return "snake";
    case PictureKind::Mpeg2:
        return "mpeg2";
    case PictureKind::Unreadable:
        break;
    }
    return "unreadable";
}

} // namespace cli
