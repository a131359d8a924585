// What records and reports say about one picture: its header fields, its stored and computed
// data checksums and whether it is intact.
#pragma once

#include "base/time_stamp.h"
#include "header/picture_header.h"

#include "evidence/record_json.h"

#include <cstdint>
#include <string>

// How a picture stands: intact; altered (its data does not match the checksum its header
// stores); damaged (its data could not be decoded whole, so what is shown is not all of it).
enum class PictureCondition { Intact, Altered, Damaged };

const char* conditionName(PictureCondition condition);

// Whether the data matches the stored checksum: "match", "mismatch", or "none" when the header
// stores none (early, INFO and SNAKE headers, or a stored 0).
enum class ChecksumState { None, Match, Mismatch };
ChecksumState checksumState(bool typedBinary, uint32_t stored, uint32_t computed);
ChecksumState checksumState(const PictureHeader& header, uint32_t computed);
const char* checksumStateName(ChecksumState state);

// Eight lowercase hex digits.
std::string crcText(uint32_t crc);
// "YYYY-MM-DD HH:MM:SS.mmm" of a local date and time (as search --at takes it, with the
// milliseconds), and of a header's.
std::string localTimeText(const CalendarTime& time);
std::string localTimeText(const PictureHeader& header);
// "typed", "early-or-info", "snake", "mpeg2", "unreadable"
const char* pictureKindName(PictureKind kind);
// Milliseconds since 1970 (UTC) of the header's time, or null when it has none of its own
// (SNAKE headers and INFO headers without a TIME chunk carry none; a date the calendar cannot
// hold converts to none).
RecordJson utcMsOf(const PictureHeader& header);

// Every field of a parsed header (texts converted to UTF-8).
RecordJson headerToJson(const PictureHeader& header);
// {"stored", "computed", "state"}
RecordJson checksumToJson(const PictureHeader& header, uint32_t computed);
