/*
 * Moves a position through an open track and makes the picture reached the shown one. A step walks
 * over headers, applies the camera filter, reads the records into the file's buffers and has them
 * decoded; the picture counts as present once all of that has succeeded. The flags a step leaves
 * behind, filtered or end reached, tell move whether to try the next picture. The time search
 * narrows its bounds across repeated calls, then shows what it found through the same path.
 */
#include "track/track_navigation.h"

#include "platform/clock.h"

#include <cstring>

void TrackNavigator::reset() {
    position_ = 0;
    shownPosition_ = 0;
    // The minimum time goes too, so it has to be set again after a reset.
    minimumTime_ = 0;
    endReached_ = false;
    picturePresent_ = false;
    pairShown_ = false;
    pacingDeadline_ = 0;
}

// Clearing the filtered flag is what stops move: it retries filtered pictures, not failures.
bool TrackNavigator::failMove() {
    lastMoveFiltered_ = false;
    picturePresent_ = false;
    return false;
}

bool TrackNavigator::step(int delta) {
    endReached_ = false;
    if (!file_.isOpen()) {
        return failMove();
    }
    // Taken before the walk, so reading and decoding count towards the minimum time: with a start
    // at 1000, 40 ms set and 30 ms of work, the caller has 10 ms left to wait.
    const int64_t startMs = platform::tickMs();
    if (!walk(delta)) {
        return failMove();
    }
    // At an end the position is unchanged and the same picture is read and decoded again, so a
    // step can succeed with endReached_ set.
    if (!file_.passesCameraFilter(position_, cameraMask_)) {
        lastMoveFiltered_ = true;
        return false;
    }
    bool pair = false;
    if (!readShown(pair)) {
        return failMove();
    }
    pairShown_ = pair;
    if (!decodeCurrent(pair)) {
        return false;
    }
    pace(startMs);
    picturePresent_ = true;
    shownPosition_ = position_;
    lastMoveFiltered_ = false;
    return true;
}

bool TrackNavigator::walk(int delta) {
    TrackPosition i = position_;
    // In field pairing delta counts frames. With a first field at time 1000, its second at 1001
    // and the next frame at 1040 in positions 0 to 2, a step of 1 from 0 passes 1 as the other
    // field, leaves delta at 1 and stops at 2.
    while (delta != 0 && !endReached_) {
        if (fieldPairing_ && !file_.readHeader(i, scratch_, walkHeader_)) {
            return false;
        }
        const int counted = delta > 0 ? 1 : -1;
        const bool atEnd =
            counted > 0 ? i >= static_cast<TrackPosition>(file_.slotCount() - 1) : i <= 0;
        if (atEnd) {
            reachEnd(counted > 0);
        } else {
            i += counted;
        }
        bool other = false;
        if (fieldPairing_ && !endReached_ && !isOtherFieldOf(walkHeader_, i, counted, other)) {
            return false;
        }
        // Skipping the other field of the frame just left does not count as a move.
        if (!other) {
            delta -= counted;
        }
    }
    // Stored last: a header that cannot be read leaves the position where it was.
    position_ = i;
    return true;
}

// The fields of a frame have times 1 apart: going back from a second field at 1001, the other has
// 1000. The return value tells whether the header could be read; the answer itself is in other.
bool TrackNavigator::isOtherFieldOf(const PictureHeader& from, TrackPosition position, int counted,
                                    bool& other) {
    other = false;
    const bool forwardFromFirst = from.firstField && counted > 0;
    const bool backwardFromSecond = !from.firstField && counted < 0;
    if (!forwardFromFirst && !backwardFromSecond) {
        return true;
    }
    const int64_t time = from.time;
    if (!file_.readHeader(position, scratch_, probeHeader_)) {
        return false;
    }
    other = probeHeader_.time == time + counted;
    return true;
}

void TrackNavigator::reachEnd(bool forward) {
    messages_.reportKey(forward ? "orloerr_last" : "orloerr_first");
    picturePresent_ = false;
    endReached_ = true;
}

bool TrackNavigator::readShown(bool& pair) {
    PictureRecord& shown = file_.first();
    if (!file_.readPicture(position_, shown.bytes.get(), &shown.checksum, &shown.usedLength)) {
        return messages_.reportKey("cantreadpic");
    }
    if (!file_.parseHeader(shown.bytes.get(), shown.header)) {
        return false;
    }
    pair = false;
    if (!fieldPairing_ || !shown.header.fieldPicture) {
        return true;
    }
    return shown.header.firstField ? readPartnerAfter(pair) : readPartnerBefore(pair);
}

bool TrackNavigator::readPartnerAfter(bool& pair) {
    const PictureRecord& shown = file_.first();
    PictureRecord& partner = file_.second();
    if (!file_.readPicture(position_ + 1, partner.bytes.get(), &partner.checksum,
                           &partner.usedLength)) {
        return true; // an unreadable partner: the field is shown alone
    }
    if (!file_.parseHeader(partner.bytes.get(), partner.header)) {
        return false;
    }
    pair = partner.header.time - shown.header.time == 1;
    return true;
}

bool TrackNavigator::readPartnerBefore(bool& pair) {
    // The shown picture is a second field: its first field, the previous picture, goes to
    // buffer 1 and the second field to buffer 2, the order in which the pair is decoded.
    PictureRecord& first = file_.first();
    PictureRecord& second = file_.second();
    // The copy has to come first, as the read below overwrites buffer 1.
    std::memcpy(second.bytes.get(), first.bytes.get(), first.recordLength());
    second.usedLength = first.usedLength;
    second.checksum = first.checksum;
    second.header = first.header;
    // At position 0 the picture is read again as its own partner; the time difference is then 0,
    // so no pair forms.
    const bool read = file_.readPicture(position_ > 0 ? position_ - 1 : 0, first.bytes.get(),
                                        &first.checksum, &first.usedLength);
    const bool parsed = read && file_.parseHeader(first.bytes.get(), first.header);
    pair = parsed && second.header.time - first.header.time == 1;
    if (!pair) {
        // No frame: the second field itself is the shown picture again.
        std::memcpy(first.bytes.get(), second.bytes.get(), second.recordLength());
        first.usedLength = second.usedLength;
        first.checksum = second.checksum;
        first.header = second.header;
    }
    return !read || parsed;
}

bool TrackNavigator::decodeCurrent(bool pair) {
    if (!file_.isOpen()) {
        return false;
    }
    if (!handoff_.decode(file_.first(), file_.second(), pair, scaleStep_)) {
        messages_.reportKey("decompresserror");
        return failMove();
    }
    return true;
}

void TrackNavigator::pace(int64_t startMs) {
    pacingDeadline_ = minimumTime_ > 0 ? startMs + minimumTime_ : 0;
}

int64_t TrackNavigator::takePacingDeadline() {
    const int64_t deadline = pacingDeadline_;
    pacingDeadline_ = 0;
    return deadline;
}

// Retries follow forward, not the sign of delta, because moveTo and the search call with a delta
// of 0.
bool TrackNavigator::move(int delta, bool forward) {
    bool result = step(delta);
    for (int calls = 1; !result && lastMoveFiltered_ && !endReached_ && calls < kMoveAttempts;
         ++calls) {
        result = step(forward ? 1 : -1);
    }
    return result;
}

bool TrackNavigator::moveTo(TrackPosition position, bool forward) {
    position_ = position;
    return move(0, forward);
}

void TrackNavigator::setSearch(int64_t targetMs, TrackPosition lower, TrackPosition upper) {
    searchTarget_ = targetMs;
    searchLower_ = lower;
    searchUpper_ = upper;
}

bool TrackNavigator::searchStep() {
    for (int round = 0; round < kSearchRounds; ++round) {
        const uint32_t sum =
            static_cast<uint32_t>(searchLower_) + static_cast<uint32_t>(searchUpper_);
        const auto mid = static_cast<TrackPosition>(sum >> 1);
        position_ = mid;
        if (!file_.readPicture(mid, scratch_, nullptr) ||
            probeHeader_.parse(scratch_, kPictureHeaderBytes) != kHeaderOk) {
            messages_.reportKey("cantreadpic");
            return failMove();
        }
        const int64_t t = probeHeader_.time;
        bool finished = false;
        // Mid rounds down, so with the bounds 1 apart it is the lower one, and its time decides
        // between the two. For times 100, 200, 300, 400 and target 250 the bounds go 0-3, 1-3,
        // 1-2, then both 2.
        if (static_cast<int64_t>(searchUpper_) - searchLower_ == 1) {
            finished = true;
            if (t >= searchTarget_) {
                position_ = searchLower_;
                searchUpper_ = searchLower_;
            } else {
                position_ = searchUpper_;
                searchLower_ = searchUpper_;
            }
        } else if (t > searchTarget_) {
            searchUpper_ = mid;
        } else {
            searchLower_ = mid;
        }
        if (searchLower_ == searchUpper_ || finished) {
            // The filter may carry position_ further on; the bounds stay on the found position.
            move(0, true);
            return false;
        }
    }
    return true;
}
