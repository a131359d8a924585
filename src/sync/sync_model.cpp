/*
 * Keeps several tracks on one master time and works out what each shows, where stepping leads and
 * where playing ends. Questions go to a track's PictureTimes in the track's own time (master minus
 * offset), and answers come back to the master clock by adding the offset. The shown picture is
 * not stored but looked up from master_, the offset and the camera mask, so a change of any of
 * them takes effect at the next call. advancePlay moves the model along a PlayClock, and stepFrame
 * repeats single steps until some track shows another frame.
 */
#include "sync/sync_model.h"

#include <algorithm>
#include <cmath>

namespace tracksync {

namespace {

// Keeps the earlier (or later) of a candidate and what was found so far.
void keep(std::optional<int64_t>& found, std::optional<int64_t> candidate, bool earliest) {
    // A track without an answer passes an empty candidate, which leaves the result as it is; found
    // stays empty only if no track had an answer.
    if (candidate) {
        found = !found ? *candidate
                       : (earliest ? std::min(*found, *candidate) : std::max(*found, *candidate));
    }
}

} // namespace

// Takes over the indices by moving them, so large tracks are not copied when the caller moves its
// vector in.
SyncModel::SyncModel(std::vector<PictureTimes> tracks) {
    tracks_.reserve(tracks.size());
    for (PictureTimes& times : tracks) {
        tracks_.push_back(Track{std::move(times)});
    }
    // Has to follow the loop, since firstMaster looks at the tracks just added. All offsets are
    // still 0 here, so this is the earliest time of the pictures themselves.
    master_ = firstMaster().value_or(0);
}

// The master time stays where it is, so the track may show another picture afterwards. The track
// number is not checked here or in the other methods: it must be below trackCount().
void SyncModel::setOffset(size_t track, int64_t offsetMs) {
    tracks_[track].offsetMs = std::clamp(offsetMs, -kMaxOffsetMs, kMaxOffsetMs);
}

// The mask affects more than the shown picture: stepping and the first and last master time also
// count admitted pictures only. With mask 0 the track shows nothing and no longer takes part in
// them.
void SyncModel::setCameraMask(size_t track, uint32_t cameraMask) {
    tracks_[track].cameraMask = cameraMask;
}

// Values outside the range of the pictures are allowed: before the first one the tracks show none,
// after the last one they go on showing it.
void SyncModel::setMaster(int64_t masterMs) {
    master_ = std::clamp(masterMs, -kMaxMasterMs, kMaxMasterMs);
}

// With master time 1000 and offset 200 this asks for the last admitted picture at or before the
// track's own time 800.
std::optional<PictureTime> SyncModel::shown(size_t track) const {
    const Track& t = tracks_[track];
    return t.times.shownAt(master_ - t.offsetMs, t.cameraMask);
}

// Tells how old the shown picture is at the master time. With master 1000, offset 200 and a
// picture of own time 780, the result is 780 + 200 - 1000 = -20. It cannot be positive, because
// shown gives no picture later than master minus offset.
std::optional<int64_t> SyncModel::differenceMs(size_t track) const {
    const std::optional<PictureTime> picture = shown(track);
    if (!picture) {
        return std::nullopt;
    }
    return picture->timeMs + tracks_[track].offsetMs - master_;
}

// Only computes the offset; it takes effect when passed to setOffset. With master 1000 and a shown
// picture of own time 780 the result is 220, and 1000 - 220 is again 780. The picture is the one
// shown under the present offset, so the result depends on that offset too.
std::optional<int64_t> SyncModel::alignedOffset(size_t track) const {
    const std::optional<PictureTime> picture = shown(track);
    if (!picture) {
        return std::nullopt;
    }
    // The same limits as in setOffset, so the value returned is the one setOffset would store. If
    // the limit cuts in, the picture does not land exactly on the master time.
    return std::clamp(master_ - picture->timeMs, -kMaxOffsetMs, kMaxOffsetMs);
}

// The offset has to be added before tracks are compared: own times 500 with offset 0 and 400 with
// offset 200 become 500 and 600, so the first track begins earlier.
std::optional<int64_t> SyncModel::firstMaster() const {
    std::optional<int64_t> first;
    for (const Track& t : tracks_) {
        const std::optional<int64_t> own = t.times.firstTime(t.cameraMask);
        keep(first, own ? std::optional<int64_t>(*own + t.offsetMs) : std::nullopt, true);
    }
    return first;
}

// The mirror of firstMaster, with the latest time of each track. Both are computed anew at each
// call, as offsets and masks may have changed.
std::optional<int64_t> SyncModel::lastMaster() const {
    std::optional<int64_t> last;
    for (const Track& t : tracks_) {
        const std::optional<int64_t> own = t.times.lastTime(t.cameraMask);
        keep(last, own ? std::optional<int64_t>(*own + t.offsetMs) : std::nullopt, false);
    }
    return last;
}

// Each track names its next picture time on the master clock, and the nearest one wins. From
// master 1000, a track with offset 0 and a picture at 1040 offers 1040; one with offset 200 and a
// picture at 830 offers 1030, so the master time becomes 1030.
bool SyncModel::stepForward() {
    std::optional<int64_t> next;
    for (const Track& t : tracks_) {
        const std::optional<int64_t> own = t.times.nextTime(master_ - t.offsetMs, t.cameraMask);
        keep(next, own ? std::optional<int64_t>(*own + t.offsetMs) : std::nullopt, true);
    }
    if (next) {
        master_ = *next;
    }
    return next.has_value();
}

// Takes the latest of the tracks' previous times. If the master time lies between pictures, the
// first step goes to the time of a picture already shown: from 1035, with pictures at 1000 and
// 1030, it lands on 1030 and only the next step reaches 1000.
bool SyncModel::stepBack() {
    std::optional<int64_t> previous;
    for (const Track& t : tracks_) {
        const std::optional<int64_t> own = t.times.previousTime(master_ - t.offsetMs, t.cameraMask);
        keep(previous, own ? std::optional<int64_t>(*own + t.offsetMs) : std::nullopt, false);
    }
    if (previous) {
        master_ = *previous;
    }
    return previous.has_value();
}

bool SyncModel::toFirst() {
    const std::optional<int64_t> first = firstMaster();
    master_ = first.value_or(master_);
    return first.has_value();
}

bool SyncModel::toLast() {
    const std::optional<int64_t> last = lastMaster();
    master_ = last.value_or(master_);
    return last.has_value();
}

PlayClock::PlayClock(int64_t startMasterMs, int64_t startTickMs, double speed)
    : startMaster_(startMasterMs), startTick_(startTickMs), speed_(speed) {}

// Works from the fixed start, not from the previous result. With start 5000 at tick 100 and speed
// -2, tick 350 gives 250 x -2 = -500, so 4500.
int64_t PlayClock::masterAt(int64_t tickMs) const {
    // Far beyond any track, and far from overflow.
    constexpr double kLimit = 1e15;
    // The ticks are subtracted as integers, so large tick values lose no precision before the
    // conversion. The clamp comes before the rounding because llround has no defined result for
    // values outside its range.
    const double moved =
        std::clamp(static_cast<double>(tickMs - startTick_) * speed_, -kLimit, kLimit);
    return startMaster_ + std::llround(moved);
}

// The limits are asked for at each call, so an offset or camera filter changed while playing
// counts from the next tick on.
bool advancePlay(SyncModel& model, const PlayClock& clock, int64_t tickMs) {
    const std::optional<int64_t> first = model.firstMaster();
    const std::optional<int64_t> last = model.lastMaster();
    if (!first || !last) {
        return false;
    }
    // Kept unclamped for the comparisons below: only the model's time is held within the limits,
    // while target shows whether the clock has reached or passed the end.
    const int64_t target = clock.masterAt(tickMs);
    model.setMaster(std::clamp(target, *first, *last));
    // Only the end in the playing direction stops the play. A forward clock still before the first
    // picture keeps the model at the first time and goes on until it reaches the last.
    if (clock.speed() > 0) {
        return target < *last;
    }
    if (clock.speed() < 0) {
        return target > *first;
    }
    // At speed 0 the clock reaches neither end, so playing counts as going on.
    return true;
}

// The order of the arguments matters: the first field has to come first. A caller that does not
// know the order has to try both, as sameFrame does.
bool fieldsOfOneFrame(const PictureTime& first, const PictureTime& second) {
    // As the viewer pairs fields: the second field follows its first at the next position,
    // of the same camera, 1 ms later.
    return first.field == PictureField::First && second.field == PictureField::Second &&
           second.position == first.position + 1 && second.camera == first.camera &&
           second.timeMs == first.timeMs + 1;
}

// Positions are compared, so both pictures must come from the same track. The has_value test comes
// first: after it, an empty a means that both are empty, and both can be dereferenced otherwise.
bool sameFrame(const std::optional<PictureTime>& a, const std::optional<PictureTime>& b) {
    return a.has_value() == b.has_value() && (!a || a->position == b->position ||
                                              fieldsOfOneFrame(*a, *b) || fieldsOfOneFrame(*b, *a));
}

// With one track whose fields lie at 1000 and 1001 and whose next frame is at 1040, a step forward
// from 1000 first reaches 1001, still the same frame, and a second round goes on to 1040.
bool stepFrame(SyncModel& model, bool forward) {
    // Copies of what the tracks show at the start. Each round compares against these and not
    // against the round before, so passing from one field to the other does not count as a change.
    std::vector<std::optional<PictureTime>> before;
    for (size_t i = 0; i < model.trackCount(); ++i) {
        before.push_back(model.shown(i));
    }
    const int64_t start = model.master();
    // Each track has at most one other field of its frame to pass over: the rounds are bounded.
    for (size_t round = 0; round < 2 * model.trackCount(); ++round) {
        // Running out of picture times ends the search but does not undo the steps already made.
        if (!(forward ? model.stepForward() : model.stepBack())) {
            break;
        }
        for (size_t i = 0; i < model.trackCount(); ++i) {
            // One track with another frame is enough; the others may still show the same one.
            if (!sameFrame(model.shown(i), before[i])) {
                return true;
            }
        }
    }
    // Reached when no track came to another frame. The result is still true if the master time
    // moved, for example from the first to the second field of the last frame. It is false if the
    // very first step found nothing.
    return model.master() != start;
}

} // namespace tracksync
