// The engine's command model: start, opening tracks, the queue, the worker loop and one step
// with its moves, search and reporting.
#include "engine/player.h"

#include "base/time_stamp.h"
#include "platform/clock.h"
#include "platform/resources.h"
#include "platform/stretch.h"

#include <algorithm>
#include <new>

namespace {

PlayerCommand commandOf(PlayerCode code) {
    PlayerCommand command;
    command.code = code;
    return command;
}

// PictureSize has no command of its own and yields Nothing, which request still queues.
// takeCommand removes that entry and runs the continuing command in its place, so playing goes on.
PlayerCode codeOfButton(PanelButton button) {
    switch (button) {
    case PanelButton::First:
        return PlayerCode::FirstPicture;
    case PanelButton::FastBackward:
        return PlayerCode::FastBackward;
    case PanelButton::PlayBackward:
        return PlayerCode::PlayBackward;
    case PanelButton::StepBackward:
        return PlayerCode::StepBackward;
    case PanelButton::Stop:
        return PlayerCode::Stop;
    case PanelButton::StepForward:
        return PlayerCode::StepForward;
    case PanelButton::Play:
        return PlayerCode::PlayForward;
    case PanelButton::FastForward:
        return PlayerCode::FastForward;
    case PanelButton::Last:
        return PlayerCode::LastPicture;
    case PanelButton::Repaint:
        return PlayerCode::Repaint;
    case PanelButton::FieldView:
        return PlayerCode::ToggleFieldPairing;
    case PanelButton::Apply:
        return PlayerCode::Apply;
    case PanelButton::Grey:
        return PlayerCode::Grey;
    case PanelButton::Undo:
        return PlayerCode::Undo;
    case PanelButton::UndoAll:
        return PlayerCode::UndoAll;
    case PanelButton::PictureSize:
        break;
    }
    return PlayerCode::Nothing;
}

} // namespace

CPlayer::CPlayer() = default;

CPlayer::~CPlayer() {
    // The worker uses the members until it ends, so it must be joined before any of them is
    // destroyed.
    stopAndJoin();
}

bool CPlayer::startPlayer(platform::Window* videoWindow, platform::Window* panelWindow) {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    // started_ becomes true only once the thread has started. A call after a failed start
    // therefore runs through all the steps again, while one after a successful start changes
    // nothing.
    if (started_ || !reader_.initialize()) {
        return false;
    }
    videoWindow_ = videoWindow;
    panelWindow_ = panelWindow;
    {
        std::lock_guard<std::mutex> queueGuard(queueMutex_);
        queued_ = 0;
    }
    // A 24-bit row of 768 pixels takes 2304 bytes, already a multiple of 4, so the buffer holds
    // 2304 * 576 = 1327104 bytes. idleBuffer_ is declared ahead of canvas_ and is therefore
    // destroyed after the canvas that was given its memory.
    const auto bytes = static_cast<size_t>(platform::dibStride(kIdleWidth, 24)) * kIdleHeight;
    idleBuffer_.reset(new (std::nothrow) uint8_t[bytes]);
    if (!idleBuffer_ ||
        !canvas_.createSurface(kIdleWidth, kIdleHeight, kIdleWidth, {idleBuffer_.get(), bytes}, 24,
                               0xFF0000, 0x00FF00, 0x0000FF, false, 4)) {
        return false;
    }
    font_ = canvas_.loadFont(platform::findFont("arial12"));
    if (font_ == nullptr) {
        return false;
    }
    // Dark logo pixels become up to 48/255 opaque; the logo may be missing.
    logo_ = canvas_.loadMaskBitmap(platform::findBitmap(206), false, CMaskBitmap::Invert, 0, 48);
    setPriority(platform::ThreadPriority::Idle);
    started_ = start("player");
    return started_;
}

bool CPlayer::openTrack(const std::string& path) {
    bool opened = false;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex());
        {
            std::lock_guard<std::mutex> queueGuard(queueMutex_);
            // A field view toggle belongs to the viewer, not to the track: it outlives the queue.
            for (int i = 0; i < queued_; ++i) {
                // Each queued toggle is applied in turn, so two of them cancel out and three act
                // as one.
                if (queue_[i].code == PlayerCode::ToggleFieldPairing) {
                    reader_.setFieldPairing(!reader_.fieldPairing());
                }
            }
            continuing_ = PlayerCommand{};
            queued_ = 0;
            // No step can be running while this thread holds the engine lock, but the worker may
            // be waiting out the time of the last picture. The changed count ends that wait.
            ++clears_;
        }
        opened = reader_.open(path);
        // Makes the next step post the position even if the index stays the same, as when both the
        // old and the new track stand at picture 0.
        newTrack_ = true;
    }
    wake();
    if (opened) {
        trackHash_.start(path);
    } else {
        trackHash_.reset();
    }
    trackIndex_.reset();
    // Indexing does not start here; the path is only kept for indexTrack. After a failed open it
    // is empty, which makes indexTrack do nothing.
    indexPath_ = opened ? path : std::string();
    return opened;
}

void CPlayer::indexTrack() {
    if (!indexPath_.empty()) {
        trackIndex_.start(indexPath_);
        // The empty path marks the index as started, so further calls before the next open have no
        // effect.
        indexPath_.clear();
    }
}

bool CPlayer::request(PanelButton button) {
    // The window is resized at once on the calling thread, not by the worker. The result still
    // comes from queuing the Nothing command below.
    if (button == PanelButton::PictureSize) {
        resizeToPicture();
    }
    return enqueue(commandOf(codeOfButton(button)), false, false);
}

// Merging lets a quick series of requests, such as 10, 11, 12, collapse into the last one while it
// is still at the end of the queue. Clearing ends playing, so the engine stays at the chosen
// picture. The index is checked in act, under the engine lock.
bool CPlayer::gotoPicture(int index) {
    PlayerCommand command = commandOf(PlayerCode::GotoPicture);
    command.payload.index = index;
    return enqueue(command, true, true);
}

void CPlayer::setDelay(int milliseconds) {
    delay_.store(std::clamp(milliseconds, 0, kMaxDelay), std::memory_order_relaxed);
}

bool CPlayer::setScale(int step) {
    scale_.store(step, std::memory_order_relaxed);
    return enqueue(commandOf(PlayerCode::ShowAgain), false, true);
}

bool CPlayer::searchTime(const SearchRequest& request) {
    PlayerCommand command = commandOf(PlayerCode::Search);
    command.payload.search = request;
    return enqueue(command, false, false);
}

// A mask replaces the previous one as a whole, so only the last of several adjoining requests
// needs to be carried out.
bool CPlayer::setCameraMask(uint32_t mask) {
    PlayerCommand command = commandOf(PlayerCode::SetCameraMask);
    command.payload.mask = mask;
    return enqueue(command, false, true);
}

uint32_t CPlayer::cameraMask() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.cameraMask();
}

int CPlayer::pictureCount() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.pictureCount();
}

std::optional<CalendarTime> CPlayer::firstPictureTime() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.firstPictureTime();
}

std::optional<CalendarTime> CPlayer::lastPictureTime() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.lastPictureTime();
}

bool CPlayer::fieldPairing() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.fieldPairing();
}

bool CPlayer::processing() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.processingActive();
}

bool CPlayer::exportSource(const std::function<void(const ExportPicture&)>& use) {
    // The lock keeps the worker from decoding into the buffer while the caller copies it.
    std::lock_guard<std::recursive_mutex> guard(mutex());
    if (!reader_.hasPicture()) {
        return false;
    }
    ExportPicture picture;
    picture.pixels = reader_.processedPixels();
    if (picture.pixels == nullptr) {
        return false;
    }
    const RgbImage& shown = reader_.shownPicture();
    // The header describes rows as they are stored, by row length, while the region below is
    // measured in the shown width.
    picture.header.width = shown.rowLength;
    picture.header.height = shown.height;
    picture.source = visibleRegion({0, 0, shown.width, shown.height});
    picture.byteCount = static_cast<size_t>(shown.bytesPerRow()) * shown.height;
    picture.reader = &reader_;
    use(picture);
    return true;
}

std::optional<ProcessingHistory> CPlayer::processingHistory() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    if (!reader_.hasPicture()) {
        return std::nullopt;
    }
    const RgbImage& shown = reader_.shownPicture();
    const platform::Rect region = visibleRegion({0, 0, shown.width, shown.height});
    ProcessingHistory history;
    // With processing off the history has no steps, but it still carries the region.
    if (reader_.processingActive()) {
        history.steps = historyOf(reader_.imageProcessor());
    }
    history.region = {region.left, region.top, region.width(), region.height()};
    return history;
}

PlayerStatus CPlayer::status() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    PlayerStatus s;
    {
        // The engine lock is taken first and the queue lock inside it, as in openTrack and
        // runStep. Taking them in the opposite order elsewhere could deadlock with the worker.
        std::lock_guard<std::mutex> queueGuard(queueMutex_);
        s.continuing = continuing_.code;
        s.queued = queued_;
    }
    s.trackOpen = reader_.isOpen();
    s.hasPicture = reader_.hasPicture();
    s.damage = reader_.pictureDamage();
    s.index = currentIndex();
    s.zoomLevel = zoom_.level;
    s.zoomOffsetX = zoom_.offsetX;
    s.zoomOffsetY = zoom_.offsetY;
    s.processing = reader_.processingActive();
    return s;
}

bool CPlayer::enqueue(const PlayerCommand& command, bool clear, bool merge) {
    bool queued = true;
    {
        std::lock_guard<std::mutex> guard(queueMutex_);
        // Only the last entry can be replaced, so the order of different commands is kept. A merge
        // needs no free slot and succeeds even with 31 commands queued.
        if (merge && queued_ > 0 && queue_[queued_ - 1].code == command.code) {
            queue_[queued_ - 1] = command;
        } else if (queued_ < kQueueLimit) {
            queue_[queued_++] = command;
        } else {
            queued = false;
        }
        // Clearing drops the continuing command but leaves the queued ones in place. It happens
        // even if the new command found no room. The raised count tells a running step not to
        // restore what it was continuing, and ends a wait for the picture time.
        if (clear) {
            continuing_.code = PlayerCode::Nothing;
            ++clears_;
        }
    }
    // The queue lock is already released here, so the woken worker does not run straight into it.
    wake();
    return queued;
}

bool CPlayer::hasWork() {
    std::lock_guard<std::mutex> guard(queueMutex_);
    return continuing_.code != PlayerCode::Nothing || queued_ > 0;
}

void CPlayer::run() {
    while (!stopRequested()) {
        if (!hasWork()) {
            waitWake(-1);
        } else {
            int64_t deadline = 0;
            uint64_t clears = 0;
            {
                std::lock_guard<std::recursive_mutex> guard(mutex());
                clears = runStep();
                // The deadline belongs to the reader and is fetched under the lock; the wait for
                // it comes after the lock is released, so the windows can use the engine
                // meanwhile.
                deadline = reader_.takePacingDeadline();
            }
            waitForPace(deadline, clears);
        }
        // The engine lock is free during this pause, which gives other threads a turn at it even
        // when no deadline holds the worker back. It also limits the engine to about 100 steps per
        // second.
        platform::sleepMs(10);
    }
}

bool CPlayer::paceInterrupted(uint64_t clearsBefore) {
    if (stopRequested()) {
        return true;
    }
    std::lock_guard<std::mutex> guard(queueMutex_);
    if (clears_ != clearsBefore) {
        return true;
    }
    // The Stop button is queued without clearing, so it does not change the count and has to be
    // looked for. Other commands queued without clearing, such as a single step, wait until the
    // deadline.
    for (int i = 0; i < queued_; ++i) {
        if (queue_[i].code == PlayerCode::Stop) {
            return true;
        }
    }
    return false;
}

void CPlayer::waitForPace(int64_t deadlineMs, uint64_t clearsBefore) {
    for (;;) {
        const int64_t left = deadlineMs - platform::tickMs();
        if (left <= 0 || paceInterrupted(clearsBefore)) {
            return;
        }
        // A wake only leads to another check, so an unrelated command does not shorten the picture
        // time. The limit keeps the value within int: 2500 ms left are waited out in pieces of at
        // most 1000, 1000 and 500 ms.
        waitWake(static_cast<int>(std::min<int64_t>(left, kMaxDelay)));
    }
}

// Without a track, or with the position outside it, the result is 0, so 0 alone does not prove
// that the first picture is current.
TrackPosition CPlayer::currentIndex() const {
    const TrackPosition index = reader_.currentPosition();
    return reader_.isOpen() && index >= 0 && index < reader_.pictureCount() ? index : 0;
}

void CPlayer::post(uint32_t message, uintptr_t wParam, intptr_t lParam, std::any payload) {
    if (panelWindow_ != nullptr) {
        panelWindow_->post({message, wParam, lParam, std::move(payload)});
    }
}

// Chooses the first queued command, or the continuing one if the queue is empty. next_ starts out
// as the continuing command, so a command that leaves it alone interrupts playing for one step
// only. The result tells whether an entry was removed, even if that entry was Nothing.
bool CPlayer::takeCommand(PlayerCommand& command) {
    std::lock_guard<std::mutex> guard(queueMutex_);
    next_ = continuing_;
    command = continuing_;
    if (queued_ == 0) {
        return false;
    }
    const PlayerCommand first = queue_[0];
    // Moves the rest of the queue down by one: with three entries, 1 and 2 go to 0 and 1. Copying
    // forwards suits this overlap, as the destination lies before the source.
    std::copy(queue_.begin() + 1, queue_.begin() + queued_, queue_.begin());
    --queued_;
    if (first.code != PlayerCode::Nothing) {
        command = first;
    }
    return true;
}

uint64_t CPlayer::runStep() {
    const TrackPosition start = currentIndex();
    reader_.setMinimumTimePerPicture(delay_.load(std::memory_order_relaxed));
    reader_.setDecoderScaleStep(scale_.load(std::memory_order_relaxed));
    uint64_t clearsAtStart = 0;
    {
        std::lock_guard<std::mutex> guard(queueMutex_);
        // Read before the command is taken, so that a clear arriving at any later point of the
        // step shows as a changed count in commitContinuing.
        clearsAtStart = clears_;
    }
    PlayerCommand command;
    if (takeCommand(command)) {
        reader_.clearMessageText();
    }
    act(command);
    // act may have changed the code, as a search does, and the report goes by the code it ended
    // with. This must come before commitContinuing, because reaching the end of the track resets
    // next_.
    reportStep(command.code, start);
    const uint64_t clears = commitContinuing(clearsAtStart);
    // Idle and searching steps do not redraw. They also leave newTrack_ set, so the position of a
    // new track is still posted by the step of a later command.
    if (command.code != PlayerCode::Nothing && command.code != PlayerCode::SearchRunning) {
        newTrack_ = false;
        present();
    }
    return clears;
}

void CPlayer::reportStep(PlayerCode code, TrackPosition start) {
    if (code != PlayerCode::Nothing && code != PlayerCode::SearchRunning &&
        code != PlayerCode::SetCameraMask) {
        // A copy travels with the message: the ring entry is rewritten by later steps.
        post(UM_PICTUREINFO, 0, 0, reader_.fillPictureInfo());
    }
    // Reporting the end resets next_ and would cancel a pending ShowAgain, so in that case the
    // flag is left for a later step.
    if (next_.code != PlayerCode::ShowAgain && reader_.endReached()) {
        // The end is reported once; the reader sets the flag again at the next end.
        reader_.clearEndReached();
        next_.code = PlayerCode::Nothing;
        post(UM_BOUNDARY, 0, 0);
    }
    const TrackPosition index = currentIndex();
    if (newTrack_ || index != start) {
        post(UM_POSITION, 0, index);
    }
}

// If gotoPicture arrives during a step of PlayForward, the count differs from the one at the
// start. PlayForward is then dropped, and the next step takes the queued GotoPicture with nothing
// left to continue.
uint64_t CPlayer::commitContinuing(uint64_t clearsAtStart) {
    std::lock_guard<std::mutex> guard(queueMutex_);
    // A command queued with "clear" while the step ran ends what the step continues.
    continuing_ = clears_ == clearsAtStart ? next_ : PlayerCommand{};
    return clears_;
}

// A picture that was shown, or a move that failed for another reason than the filter, leaves the
// engine idle and so ends playing. After a filtered move, whenFiltered runs as the next step and
// settles again, so excluded pictures are passed one move per step and the lock is released in
// between.
void CPlayer::settle(bool shown, PlayerCode whenFiltered) {
    const bool filtered = !shown && reader_.lastMoveFiltered();
    next_ = commandOf(filtered ? whenFiltered : PlayerCode::Nothing);
}

// Carries out one command and leaves in next_ what the following step continues with. It may also
// rewrite the command's code, which decides what runStep reports and whether it redraws.
void CPlayer::act(PlayerCommand& command) {
    switch (command.code) {
    case PlayerCode::Nothing:
    case PlayerCode::FastBackward:
    case PlayerCode::FastForward:
    case PlayerCode::Repaint:
        break;
    case PlayerCode::FirstPicture:
        settle(reader_.moveTo(0, true), PlayerCode::StepForward);
        break;
    case PlayerCode::PlayBackward:
    case PlayerCode::PlayForward: {
        const bool forward = command.code == PlayerCode::PlayForward;
        const bool shown = reader_.move(forward ? 1 : -1, forward);
        // Playing also goes on over excluded pictures; it ends when a move neither shows a picture
        // nor was filtered.
        next_ = shown || reader_.lastMoveFiltered() ? command : PlayerCommand{};
        // At the end of the track reportStep posts UM_BOUNDARY instead, so the panel gets one of
        // the two messages.
        if (next_.code == PlayerCode::Nothing && !reader_.endReached()) {
            // The panel still shows a direction running; the engine has gone idle.
            post(UM_PLAYSTOPPED, 0, 0);
        }
        break;
    }
    case PlayerCode::StepBackward:
        settle(reader_.move(-1, false), PlayerCode::StepBackward);
        break;
    case PlayerCode::Stop:
        next_ = PlayerCommand{};
        break;
    case PlayerCode::StepForward:
        settle(reader_.move(1, true), PlayerCode::StepForward);
        break;
    case PlayerCode::LastPicture:
        // An empty track would give -1; the limit turns it into 0.
        settle(reader_.moveTo(std::max(reader_.pictureCount() - 1, 0), false),
               PlayerCode::StepBackward);
        break;
    case PlayerCode::GotoPicture: {
        const int index = command.payload.index;
        const bool valid = reader_.isOpen() && index >= 0 && index < reader_.pictureCount();
        // An index outside the track falls back to picture 0. The move by 0 then reads the picture
        // at the position just set.
        reader_.setCurrentPosition(valid ? index : 0);
        settle(reader_.move(0, true), PlayerCode::StepForward);
        break;
    }
    case PlayerCode::ShowAgain:
        settle(reader_.move(0, true), PlayerCode::StepForward);
        break;
    case PlayerCode::ToggleFieldPairing:
        reader_.setFieldPairing(!reader_.fieldPairing());
        next_ = commandOf(PlayerCode::ShowAgain);
        break;
    case PlayerCode::Search:
    case PlayerCode::SearchRunning:
        searchStep(command);
        break;
    case PlayerCode::SearchEnded:
        post(UM_SEARCHDONE, 0, 0);
        next_ = commandOf(PlayerCode::ShowAgain);
        break;
    case PlayerCode::SetCameraMask:
        reader_.setCameraMask(command.payload.mask);
        // While playing, next_ is kept and the next move already works with the new mask. Only an
        // idle engine needs a fresh read of its picture.
        if (next_.code == PlayerCode::Nothing) {
            next_ = commandOf(PlayerCode::ShowAgain);
        }
        break;
    case PlayerCode::Grey:
    case PlayerCode::Apply:
    case PlayerCode::Undo:
    case PlayerCode::UndoAll:
    case PlayerCode::SetTone:
    case PlayerCode::SetFilterKind:
    case PlayerCode::SetFilterStrength:
    case PlayerCode::Zoom:
    case PlayerCode::Blackbox:
        actOnProcessing(command);
        break;
    }
}

// Performs one pass of a search. The first pass sets the target and the range of pictures; each
// later one arrives as SearchRunning and asks the reader for another pass until it returns false.
void CPlayer::searchStep(PlayerCommand& command) {
    if (command.code == PlayerCode::Search) {
        const SearchRequest& r = command.payload.search;
        TimeStamp target;
        // An impossible date sets the target to 0, so the search ends on the first picture.
        target.setLocal(r.day, r.month, r.year, r.hour, r.minute, r.second, 0);
        reader_.setSearch(target.toMs(), 0, std::max(reader_.pictureCount() - 1, 0));
        reader_.clearPicturePresent();
        // The changed code keeps runStep from reporting and redrawing while the search is under
        // way.
        command.code = PlayerCode::SearchRunning;
    }
    next_ = commandOf(PlayerCode::SearchRunning);
    if (reader_.searchStep()) {
        return;
    }
    // Here the panel gets UM_BOUNDARY from reportStep and no UM_SEARCHDONE.
    if (reader_.endReached()) {
        next_ = PlayerCommand{};
    } else if (reader_.lastMoveFiltered()) {
        // The next pass moves on to an admitted picture.
        post(UM_SEARCHDONE, 0, 0);
        next_ = commandOf(PlayerCode::ShowAgain);
    } else {
        // The nested call posts UM_SEARCHDONE and schedules ShowAgain; it goes no deeper, as the
        // SearchEnded case does not return here. With the new code, runStep also reports the
        // picture and redraws.
        command.code = PlayerCode::SearchEnded;
        act(command);
    }
}
