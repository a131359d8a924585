/*
 * Walks the held positions of a track twice and turns them into entries. The first pass parses
 * headers and applies the camera mask; then the time range trims both ends, and the positions
 * without a slot in the file are counted. The second pass reads the remaining records in full and
 * compares checksums. One record buffer serves both passes, and a cancel in either leaves no
 * entries.
 */
#include "evidence/track_index.h"

#include "platform/code_page.h"

#include <cstring>

#include <algorithm>
#include <memory>

namespace {

// Progress is reported every this many pictures, so that a callback costs nothing.
constexpr int64_t kProgressEvery = 256;

// Cameras 32 apart share a bit: mask 0x2 admits camera 1 and also camera 33, as 33 % 32 is 1. A
// negative camera means no parsed header; such entries pass whatever the mask, so unreadable
// pictures stay in the index.
bool admitted(const IndexEntry& entry, uint32_t mask) {
    return entry.camera < 0 || ((mask >> (entry.camera % 32)) & 1u) != 0;
}

void describe(const PictureHeader& header, IndexEntry& entry) {
    entry.kind = header.kind();
    entry.camera = header.cameraNumber;
    entry.hasTime = header.timeStored && header.timeConverted;
    entry.timeMs = header.time;
    entry.storedCrc = header.storedDataChecksum;
    entry.typedBinary = header.typedBinary;
    entry.secondField = header.fieldPicture && !header.firstField;
    entry.local = {header.year,   header.month,  header.day,         header.hour,
                   header.minute, header.second, header.milliseconds};
    entry.cameraName = platform::oemToAnsi(
        std::string_view(header.cameraName, strnlen(header.cameraName, sizeof header.cameraName)));
}

} // namespace

void TrackIndex::clear() {
    entries_.clear();
    beyondFile_ = 0;
    firstBeyond_ = lastBeyond_ = -1;
    from_ = 0;
    to_ = -1;
}

bool TrackIndex::build(CLocalTrackAccessOrlo& reader, const IndexRange& range,
                       const IndexProgress& progress, const std::function<void()>& headersDone) {
    clear();
    heldSlots_ = slotsInFile(reader.layout(), reader.fileSize());
    from_ = std::max<int64_t>(range.from, 0);
    to_ = std::min<int64_t>(range.to, reader.pictureCount() - 1);
    if (!reader.isOpen() || from_ > to_) {
        // An empty range is kept as to_ = from_ - 1, so its length comes out as 0: from 500 in a
        // recording of 100 pictures gives to_ 499. This way out counts as success, and headersDone
        // is not called.
        to_ = from_ - 1;
        return true;
    }
    const std::vector<PositionRun> runs =
        inFileRuns(reader.layout(), reader.fileSize(), from_, to_);
    int64_t walked = 0;
    for (const PositionRun& run : runs) {
        walked += run.last - run.first + 1;
    }
    const std::unique_ptr<uint8_t[]> record(new uint8_t[reader.recordCapacity()]);
    PictureHeader header;
    int64_t done = 0;
    // Counts one picture; asks the callback every kProgressEvery pictures and at the end of
    // each pass.
    auto tick = [&](int64_t passEnd, int64_t total) {
        ++done;
        // With 600 pictures the first pass asks at 256, 512 and 600.
        return !progress || (done % kProgressEvery != 0 && done != passEnd) ||
               progress(done, total);
    };

    // First pass: the headers.
    entries_.reserve(static_cast<size_t>(walked));
    for (const PositionRun& run : runs) {
        for (int64_t p = run.first; p <= run.last; ++p) {
            IndexEntry entry;
            entry.position = static_cast<int32_t>(p);
            entry.slot = slotOfPosition(reader.layout(), entry.position);
            if (reader.readPicture(entry.position, record.get(), nullptr)) {
                entry.headerResult = header.parse(record.get(), kPictureHeaderBytes);
            }
            reader.clearMessageText();
            if (entry.headerValid()) {
                describe(header, entry);
            }
            if (admitted(entry, range.cameraMask)) {
                entries_.push_back(std::move(entry));
            }
            // The second pass may turn out shorter than this total says: with 1000 walked and 400
            // kept, progress runs to 1000 of 2000, then from 1001 to 1400 of 1400.
            if (!tick(walked, 2 * walked)) {
                clear();
                return false;
            }
        }
    }

    // The time range cuts the recording order at its first and last picture inside it; a side
    // without a time stays where the positions put it (so slots the file lacks at that end are
    // still reported).
    int64_t cutFrom = from_;
    int64_t cutTo = to_;
    if (range.startMs || range.endMs) {
        const auto inside = [&](const IndexEntry& e) {
            return e.hasTime && (!range.startMs || e.timeMs >= *range.startMs) &&
                   (!range.endMs || e.timeMs <= *range.endMs);
        };
        // Only the outermost matches set the cut, so pictures between them stay even if their own
        // time is outside: with start 100, end 200 and times 90, 120, 250, 180, 300, the entries
        // 120, 250 and 180 remain.
        const auto firstIn = std::find_if(entries_.begin(), entries_.end(), inside);
        const auto lastIn = std::find_if(entries_.rbegin(), entries_.rend(), inside);
        if (firstIn == entries_.end()) {
            entries_.clear();
            cutTo = cutFrom - 1;
        } else {
            if (range.endMs) {
                cutTo = lastIn->position;
                // The tail goes first: erasing at the front would invalidate lastIn, while erasing
                // the tail leaves firstIn usable. base() points one past the last match.
                entries_.erase(lastIn.base(), entries_.end());
            }
            if (range.startMs) {
                cutFrom = firstIn->position;
                entries_.erase(entries_.begin(), firstIn);
            }
        }
    }
    from_ = cutFrom;
    to_ = cutTo;
    // Beyond-file positions lie before, between or after the runs of held ones; their count
    // and the first and last of them go into the report.
    const std::vector<PositionRun> held =
        inFileRuns(reader.layout(), reader.fileSize(), from_, to_);
    int64_t inFile = 0;
    for (const PositionRun& run : held) {
        inFile += run.last - run.first + 1;
    }
    beyondFile_ = std::max<int64_t>(0, to_ - from_ + 1) - inFile;
    // For positions 0 to 9 with runs 2-4 and 6-7, five are beyond the file; the gaps are 0-1, 5
    // and 8-9, so the first is 0 and the last 9.
    if (beyondFile_ > 0) {
        int64_t p = from_;
        for (const PositionRun& run : held) {
            if (run.first > p) {
                firstBeyond_ = firstBeyond_ < 0 ? p : firstBeyond_;
                lastBeyond_ = run.first - 1;
            }
            p = run.last + 1;
        }
        if (p <= to_) {
            firstBeyond_ = firstBeyond_ < 0 ? p : firstBeyond_;
            lastBeyond_ = to_;
        }
    }

    if (headersDone) {
        headersDone();
    }

    // Second pass: the data checksums.
    done = walked;
    const int64_t total = walked + static_cast<int64_t>(entries_.size());
    for (IndexEntry& entry : entries_) {
        entry.recordRead = reader.readPicture(entry.position, record.get(), &entry.computedCrc);
        entry.checked = true;
        reader.clearMessageText();
        // Without a valid header and a full record the state stays None, so a failed read does not
        // count as a mismatch.
        if (entry.readable()) {
            entry.checksum = checksumState(entry.typedBinary, entry.storedCrc, entry.computedCrc);
        }
        if (!tick(total, total)) {
            clear();
            return false;
        }
    }
    return true;
}
