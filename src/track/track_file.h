// The file side of the track reader: opening and recognising a track or single-picture file,
// positioning, reading picture records and headers into the reader's two record buffers, and
// the camera byte of a slot. Reads report their failures into the message text and return
// false; what a failure means for the shown picture is the caller's business.
#pragma once

#include "base/picture_record.h"
#include "header/picture_header.h"
#include "platform/binary_file.h"
#include "track/track_format.h"
#include "track/track_messages.h"

#include <cstdint>
#include <memory>
#include <string>

using TrackPosition = int32_t;

// One record buffer and what was read into it: the data bytes used after the cut to the
// record, their CRC-32 and the parsed header.
struct PictureRecord {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t usedLength = 0;
    uint32_t checksum = 0;
    PictureHeader header;

    // The record as the decode pipeline takes it: header, length word and the used data.
    size_t recordLength() const { return kRecordDataOffset + usedLength; }
};

class TrackFile {
public:
    explicit TrackFile(TrackMessages& messages) : messages_(messages) {}

    // Opens and recognises the file and allocates both record buffers. Returns null on success,
    // otherwise the text key of the failure ("cantopentrack", "invalidtrack", "nomem"), with
    // the file closed again.
    const char* open(const std::string& path);
    void close();
    bool isOpen() const { return file_.isOpen(); }

    const TrackLayout& layout() const { return layout_; }
    const std::string& path() const { return path_; }
    uint64_t fileSize() const { return fileSize_; }
    bool singlePicture() const { return layout_.form == TrackForm::SinglePicture; }
    // Recorded pictures: 0 when no track is open or the ring holds none.
    int pictureCount() const;
    uint32_t slotCount() const { return layout_.header.slotCount; }
    // The largest record a read can return (the slot size; F + 4 for a single picture).
    uint64_t recordCapacity() const;

    // Positions at the slot of a position (-63 ... -1 count as 0), plus extra bytes; the header
    // of a single-picture file lies at its end. False (refused) without an open track.
    bool seekPicture(TrackPosition position, bool headerWanted, uint64_t extra);
    // The whole record (when a checksum is wanted; usedLength then gets the data bytes after the
    // cut) or only its 512-byte header. A record is read as its header and length word, then
    // only the data they announce (cut to the slot); bytes of the buffer beyond are left as
    // they were. A slot that the end of the file cuts short is unreadable. False with a message
    // ("cantreadpic", "poserror") when reading failed; false without one only when the header
    // was read but its length word announces no data.
    bool readPicture(TrackPosition position, uint8_t* buffer, uint32_t* checksum,
                     uint32_t* usedLength = nullptr);
    // The whole record into a record buffer, its header parsed ("cantreadpic" when it does not).
    bool readRecord(TrackPosition position, PictureRecord& record);
    // Only the header, into buffer (at least 512 bytes), parsed into header.
    bool readHeader(TrackPosition position, uint8_t* buffer, PictureHeader& header);
    // Parses a header read before; "cantreadpic" when it does not parse.
    bool parseHeader(const uint8_t* buffer, PictureHeader& header);
    // Whether the camera byte (header byte 48) of the slot is admitted by the mask; a slot
    // whose byte cannot be read passes.
    bool passesCameraFilter(TrackPosition position, uint32_t cameraMask);

    // Buffer 1 (twice the record capacity, so that a field partner can follow the record) and
    // buffer 2.
    PictureRecord& first() { return first_; }
    PictureRecord& second() { return second_; }
    const PictureRecord& first() const { return first_; }
    const PictureRecord& second() const { return second_; }

private:
    const char* fail(const char* key);
    // The file offset of the slot of a position (-63 ... -1 count as 0).
    uint64_t slotStart(TrackPosition position) const;
    // The record of a single-picture file, rearranged into the record layout.
    bool readSinglePicture(uint8_t* buffer, uint32_t* checksum, uint32_t* usedLength);

    TrackMessages& messages_;
    platform::BinaryFile file_;
    std::string path_;
    TrackLayout layout_;
    uint64_t fileSize_ = 0;
    PictureRecord first_;
    PictureRecord second_;
};
