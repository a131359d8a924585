// The bytes of a track file and of a single-picture file: recognition, the recorded range, the
// slot of a position and the layout of a picture record. Pure functions over bytes; reading the
// file is the track reader's job.
#pragma once

#include "base/picture_record.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// A file starts with a 32-bit prefix P followed by the 96-byte track header.
inline constexpr size_t kTrackPrefixBytes = 4;
inline constexpr size_t kTrackHeaderBytes = 96;
inline constexpr size_t kTrackHeadBytes = kTrackPrefixBytes + kTrackHeaderBytes;

inline constexpr uint32_t kSinglePictureMarker = 0xFFFFFFFFu;
inline constexpr uint32_t kSinglePictureTrailer = 0xBBBBBBBBu;
// Single-picture files are smaller than this.
inline constexpr uint64_t kSinglePictureSizeLimit = 65536;

inline constexpr uint32_t kWrappedFlag = 2;
inline constexpr uint64_t kPositionLimit = 0x7FFFFFFFu;

enum class TrackForm { Version5, Early, SinglePicture };

// The fields a track header layout gives.
struct TrackHeaderFields {
    uint16_t slotSizeKiB = 0;
    uint32_t slotCount = 0;
    uint32_t flags = 0;
    uint32_t writeIndex = 0;
};

// The version-5 layout of the 96 header bytes (file offsets 4 to 99): CRC-16 over offsets 8 to
// 99, version 5 or 6, slot count and write index within 31 bits (otherwise a line goes to the
// debug log), non-zero slot size and slot count.
std::optional<TrackHeaderFields> readTrackHeaderV5(const uint8_t* header96);

// The early layout: the 8-bit check over offsets 4 to 97, non-zero slot size and slot count,
// slot count and write index within 31 bits (positions are 32-bit signed).
std::optional<TrackHeaderFields> readTrackHeaderEarly(const uint8_t* header96);

// The recorded part of the ring, in ring numbering: position p lives in slot
// (first + p) mod N. An empty recording has count 0 and last = first - 1.
struct RecordedRange {
    uint32_t writeIndex = 0; // after the clamp to N - 1
    int64_t first = 0;
    int64_t last = -1;
    int64_t count = 0;
};

RecordedRange recordedRange(uint32_t slotCount, uint32_t writeIndex, bool wrapped);

// Everything the reader needs to address pictures of a recognised file.
struct TrackLayout {
    TrackForm form = TrackForm::Version5;
    uint32_t prefix = 0;
    TrackHeaderFields header;
    uint64_t slotSize = 0;      // S in bytes; the file size F for a single picture
    uint64_t slotAreaStart = 0; // P + 4, or 0 for a single picture
    uint64_t headerOffset = 0;  // offset of the picture header within a slot (F - 512 single)
    bool wrapped = false;
    RecordedRange range;
};

// True when recognition must look at the last four bytes of the file (step 3): a file smaller
// than 65536 bytes that starts with the single-picture marker.
bool needsTrailer(const uint8_t* head100, uint64_t fileSize);

// Recognises a file from its first 100 bytes, its size and, when needsTrailer says so, its
// last four bytes. A single-picture file needs room for its 512-byte header and a data part of
// at least the four marker bytes; a shorter one is tried as a track.
std::optional<TrackLayout> recognizeTrack(const uint8_t* head100, uint64_t fileSize,
                                          uint32_t trailer);

// The slot of a position, in unsigned 32-bit arithmetic.
uint32_t slotOfPosition(const TrackLayout& layout, int32_t position);

// File offset of the start of a slot (64-bit).
uint64_t slotOffset(const TrackLayout& layout, uint32_t slot);

// The slots that begin inside a file of the given size (a slot cut short by the end of the
// file counts: reading it reports the damage). A header may claim far more slots than the
// file holds; walks over a track stay within these.
uint64_t slotsInFile(const TrackLayout& layout, uint64_t fileSize);
