/*
 * Answers time questions about one track from a sorted list and 32 lists of indices into it, one
 * for each value of the camera byte modulo 32. The constructor builds both, and the queries only
 * read them. A query looks into the lists the mask admits and combines their answers by comparing
 * indices or times, which works because a larger index into sorted_ means a later place in time
 * order. lastAdmitted and firstAdmittedAfter do the searching; shownAt, nextTime and previousTime
 * turn their index into a picture or a time.
 */
#include "sync/picture_times.h"

#include <algorithm>

namespace tracksync {

// Sorting has to be finished before byCamera_ is filled, because the lists store indices into
// sorted_. Changing sorted_ later without rebuilding them would make every query wrong.
PictureTimes::PictureTimes(std::vector<PictureTime> pictures) : sorted_(std::move(pictures)) {
    std::sort(sorted_.begin(), sorted_.end(), [](const PictureTime& a, const PictureTime& b) {
        // The position decides between equal times, so the result does not depend on std::sort,
        // which does not keep the order of equal elements.
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.position < b.position;
    });
    for (size_t i = 0; i < sorted_.size(); ++i) {
        // Since i only grows, each list comes out ascending and thus in time order, which the
        // binary searches require. The modulo has to match admits: camera 33 goes into list 1 and
        // is admitted by mask bit 1.
        byCamera_[sorted_[i].camera % 32].push_back(static_cast<uint32_t>(i));
    }
}

// Finds the last candidate of each admitted camera and keeps the largest index. With one camera
// and times 10, 20, 20, 30, t = 20 gives index 2, the later of the equal pair; with before set it
// gives index 0, as both pictures at 20 are passed over.
std::optional<size_t> PictureTimes::lastAdmitted(int64_t t, bool before,
                                                 uint32_t cameraMask) const {
    std::optional<size_t> found;
    for (size_t c = 0; c < byCamera_.size(); ++c) {
        const std::vector<uint32_t>& indices = byCamera_[c];
        if (!admits(cameraMask, static_cast<uint8_t>(c)) || indices.empty()) {
            continue;
        }
        // The first picture of the camera past t (or at t, with before).
        const auto past = std::partition_point(indices.begin(), indices.end(), [&](uint32_t i) {
            // True for a leading part of the list and false for the rest, as partition_point
            // demands; this holds because the indices ascend and sorted_ is in time order.
            return before ? sorted_[i].timeMs < t : sorted_[i].timeMs <= t;
        });
        // When past is the first element, all pictures of this camera lie after t (or at t, with
        // before), and past - 1 would point in front of the list.
        if (past != indices.begin()) {
            const size_t candidate = *(past - 1);
            // Comparing indices instead of times also settles equal times between cameras: the
            // higher position wins.
            found = found ? std::max(*found, candidate) : candidate;
        }
    }
    return found;
}

// The counterpart of lastAdmitted, always strictly after t. Of several pictures at the same later
// time it gives the one with the lowest position.
std::optional<size_t> PictureTimes::firstAdmittedAfter(int64_t t, uint32_t cameraMask) const {
    std::optional<size_t> found;
    for (size_t c = 0; c < byCamera_.size(); ++c) {
        const std::vector<uint32_t>& indices = byCamera_[c];
        if (!admits(cameraMask, static_cast<uint8_t>(c))) {
            continue;
        }
        // An empty list needs no test of its own: the search then returns end(), which is ruled
        // out below.
        const auto after = std::partition_point(indices.begin(), indices.end(),
                                                [&](uint32_t i) { return sorted_[i].timeMs <= t; });
        if (after != indices.end()) {
            // The type is spelled out because found holds a size_t and the list uint32_t values,
            // for which std::min could not deduce one common type.
            found = found ? std::min<size_t>(*found, *after) : *after;
        }
    }
    return found;
}

// A picture at exactly t counts as shown. A mask of 0 admits no camera and gives none.
std::optional<PictureTime> PictureTimes::shownAt(int64_t t, uint32_t cameraMask) const {
    const std::optional<size_t> index = lastAdmitted(t, false, cameraMask);
    return index ? std::optional<PictureTime>(sorted_[*index]) : std::nullopt;
}

// Strictly later than t, so feeding the result back in moves on each time. Pictures sharing one
// time are passed in a single step: from 10 in 10, 20, 20, 30 the answers are 20, then 30.
std::optional<int64_t> PictureTimes::nextTime(int64_t t, uint32_t cameraMask) const {
    const std::optional<size_t> index = firstAdmittedAfter(t, cameraMask);
    return index ? std::optional<int64_t>(sorted_[*index].timeMs) : std::nullopt;
}

// Strictly earlier than t: a picture at exactly t is not an answer, otherwise repeated steps back
// would stay in place.
std::optional<int64_t> PictureTimes::previousTime(int64_t t, uint32_t cameraMask) const {
    const std::optional<size_t> index = lastAdmitted(t, true, cameraMask);
    return index ? std::optional<int64_t>(sorted_[*index].timeMs) : std::nullopt;
}

// No search is needed: the front of each list is that camera's earliest picture, so only the
// fronts of the admitted lists are compared.
std::optional<int64_t> PictureTimes::firstTime(uint32_t cameraMask) const {
    std::optional<int64_t> first;
    for (size_t c = 0; c < byCamera_.size(); ++c) {
        if (admits(cameraMask, static_cast<uint8_t>(c)) && !byCamera_[c].empty()) {
            const int64_t t = sorted_[byCamera_[c].front()].timeMs;
            first = first ? std::min(*first, t) : t;
        }
    }
    return first;
}

// As firstTime, with the back of each list and the latest of them.
std::optional<int64_t> PictureTimes::lastTime(uint32_t cameraMask) const {
    std::optional<int64_t> last;
    for (size_t c = 0; c < byCamera_.size(); ++c) {
        if (admits(cameraMask, static_cast<uint8_t>(c)) && !byCamera_[c].empty()) {
            const int64_t t = sorted_[byCamera_[c].back()].timeMs;
            last = last ? std::max(*last, t) : t;
        }
    }
    return last;
}

} // namespace tracksync
