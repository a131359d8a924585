// The engine side of processing mode: tone, filter, grey, apply and undo, zoom about a point
// and blackening a rectangle, and entering and leaving processing.
#include "engine/player.h"

#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The values that slider positions 0 and 1000 stand for.
struct ToneRange {
    double minimum;
    double maximum;
};

// Any value other than contrast or gamma counts as brightness.
int toneIndex(ToneParameter parameter) {
    // Limits the index to 0, 1 or 2, so a parameter cast from some other integer cannot index
    // outside the three tone values.
    return parameter == ToneParameter::Contrast || parameter == ToneParameter::Gamma
               ? static_cast<int>(parameter)
               : static_cast<int>(ToneParameter::Brightness);
}

ToneRange toneRange(ToneParameter parameter) {
    // The value 0.0 lies at position 500 for brightness, but at position 200 for contrast and
    // gamma, since -1 + 5 * 0.2 is 0.
    return toneIndex(parameter) == 0 ? ToneRange{-1.0, 1.0} : ToneRange{-1.0, 4.0};
}

// trunc(length / factor), the visible length of an axis.
double visibleLength(int length, double factor) {
    return std::trunc(length / factor);
}

// The zoom offset of one axis after a level change about the relative point.
int zoomedOffset(int offset, int length, double oldFactor, double newFactor, double point) {
    // Shrink is negative when zooming in, so the offset grows. Length 700, factor 1 to 2, point
    // 0.5 and offset 0 give shrink -350, trunc(-175.5) = -175 and a new offset of 175: the middle
    // stays in the middle.
    const double shrink = visibleLength(length, newFactor) - visibleLength(length, oldFactor);
    const double moved = offset - std::trunc(shrink * point - 0.5);
    // Clamped before the conversion, so a point far outside the window stays defined.
    const double limit = length - visibleLength(length, newFactor);
    // The upper bound is kept at 0 or more because std::clamp needs its bounds in order.
    return static_cast<int>(std::clamp(moved, 0.0, std::max(limit, 0.0)));
}

} // namespace

// Stores the one value that changed, then sends all three. Contrast at position 300 becomes -1 + 5
// * 0.3 = 0.5. The position is not limited here, so the caller keeps it within 0 to 1000.
bool CPlayer::setTone(ToneParameter parameter, int position) {
    const ToneRange range = toneRange(parameter);
    PlayerCommand command;
    command.code = PlayerCode::SetTone;
    tone_[toneIndex(parameter)].store(range.minimum +
                                      (range.maximum - range.minimum) * position * 0.001);
    // The command carries the whole triple because its handler passes brightness, contrast and
    // gamma to setToneValues together.
    for (int i = 0; i < 3; ++i) {
        command.payload.tone[i] = tone_[i].load();
    }
    return enqueue(command, true, true);
}

double CPlayer::toneValue(ToneParameter parameter) const {
    return tone_[toneIndex(parameter)].load(std::memory_order_relaxed);
}

// The inverse of setTone, cut to a whole position: a contrast of 0.0 gives (0 + 1) / 5 * 1000 =
// 200.
int CPlayer::tonePosition(ToneParameter parameter) const {
    const ToneRange range = toneRange(parameter);
    return static_cast<int>((toneValue(parameter) - range.minimum) /
                            (range.maximum - range.minimum) * 1000);
}

// The stored kind is updated before the command is queued and stays updated even if enqueue
// returns false.
bool CPlayer::setFilterKind(FilterKind kind) {
    filterKind_.store(kind);
    PlayerCommand command;
    command.code = PlayerCode::SetFilterKind;
    command.payload.kind = kind;
    return enqueue(command, true, true);
}

// Position 250 is stored and sent as 0.25, which filterStrengthPercent then reports as 25.
bool CPlayer::setFilterStrength(int position) {
    const double strength = position * 0.001;
    filterStrength_.store(strength);
    PlayerCommand command;
    command.code = PlayerCode::SetFilterStrength;
    command.payload.strength = strength;
    return enqueue(command, true, true);
}

int CPlayer::filterStrengthPosition() const {
    return static_cast<int>(filterStrength_.load(std::memory_order_relaxed) * 1000);
}

// Fractions of a percent are dropped: a strength of 0.255 reads as 25.
int CPlayer::filterStrengthPercent() const {
    return static_cast<int>(filterStrength_.load(std::memory_order_relaxed) * 100);
}

// Divides by the size less one, so the first and last pixels map to exactly 0 and 1; a client area
// under 2 pixels would divide by zero and is refused. The y axis is flipped: at height 101, pixel
// row 0 gives 1.0 and row 100 gives 0.0. Points outside the client area give values outside 0 to
// 1.
bool CPlayer::relativePoint(int pixelX, int pixelY, double& x, double& y) {
    platform::Rect client;
    if (videoWindow_ == nullptr || !videoWindow_->clientRect(client) || client.width() < 2 ||
        client.height() < 2) {
        return false;
    }
    x = static_cast<double>(pixelX) / (client.width() - 1);
    y = static_cast<double>(client.height() - pixelY - 1) / (client.height() - 1);
    return true;
}

// The point is made relative here, against the client size at the time of the call, so a later
// resize does not shift the point that the queued command uses.
bool CPlayer::zoomAt(bool zoomIn, int pixelX, int pixelY) {
    PlayerCommand command;
    command.code = PlayerCode::Zoom;
    command.payload.zoom.zoomIn = zoomIn ? 1 : 0;
    if (!relativePoint(pixelX, pixelY, command.payload.zoom.x, command.payload.zoom.y)) {
        return false;
    }
    return enqueue(command, false, false);
}

// Converts two opposite corners. As y counts from the bottom, the rectangle's top edge gives the
// larger y of the pair.
bool CPlayer::blackbox(const platform::Rect& rectangle) {
    double corners[4];
    if (!relativePoint(rectangle.left, rectangle.top, corners[0], corners[1]) ||
        !relativePoint(rectangle.right, rectangle.bottom, corners[2], corners[3])) {
        return false;
    }
    PlayerCommand command;
    command.code = PlayerCode::Blackbox;
    for (int i = 0; i < 4; ++i) {
        // Four doubles would take 32 bytes and break the asserted payload size of 24, so the
        // corners travel as floats.
        command.payload.box[i] = static_cast<float>(corners[i]);
    }
    return enqueue(command, true, false);
}

// Enters or leaves processing with the queue drained first, so that no earlier command acts on the
// new state. The result is false only when entering fails; leaving returns true.
bool CPlayer::setProcessing(bool on) {
    // Queued before the mutex is taken; the loop below runs it with whatever else is waiting,
    // unless the worker got there first.
    enqueue(PlayerCommand{PlayerCode::Stop, {}}, true, false);
    bool result = true;
    {
        std::lock_guard<std::recursive_mutex> guard(mutex());
        // Runs what is left here, so the worker finds nothing to do; the minimum time per
        // picture is not waited for.
        while (hasWork()) {
            runStep();
            reader_.takePacingDeadline();
        }
        if (on) {
            // beginProcessing is tried only when a picture exists. If either test fails, the
            // adjustments and zoom stay as they were.
            result = reader_.hasPicture() && reader_.beginProcessing();
            if (result) {
                reader_.refreshProcessing();
                resetAdjustments();
            }
        } else {
            resetAdjustments();
            reader_.endProcessing();
        }
    }
    // Asked for after the mutex is released, and also when entering failed.
    request(PanelButton::Repaint);
    return result;
}

// Waits for the mutex that setProcessing holds, so the count is not taken halfway through entering
// or leaving.
int CPlayer::undoSteps() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    return reader_.imageProcessor().stepCount(true);
}

// Resets the stored values and the zoom without queuing a command. The sliders then read 500 for
// brightness and 200 for contrast and gamma. setProcessing calls this with the mutex already held,
// which works because the mutex is recursive.
void CPlayer::resetAdjustments() {
    std::lock_guard<std::recursive_mutex> guard(mutex());
    for (auto& value : tone_) {
        value.store(0.0);
    }
    filterStrength_.store(0.0);
    filterKind_.store(FilterStage::NoFilter);
    zoom_ = Zoom{};
}

// Called back during an undo that was given this object. The wParam of 1 marks the payload as an
// UndoNotice, and snprintf cuts the text to 31 characters plus the terminator.
void CPlayer::progress(int current, int total) {
    UndoNotice notice;
    notice.current = current;
    notice.total = total;
    std::snprintf(notice.text, sizeof notice.text, "%s", lookupText("gfx-undo"));
    post(UM_PICTUREINFO, 1, 0, notice);
}

// Cases that break go on to refreshProcessing at the end. Those that return either did the refresh
// themselves, as undo does, or need none.
void CPlayer::actOnProcessing(const PlayerCommand& command) {
    ImageProcessor& processor = reader_.imageProcessor();
    switch (command.code) {
    case PlayerCode::Grey:
        // BT.601 luma weights.
        processor.toGrey(0.299, 0.587, 0.114);
        processor.render();
        break;
    case PlayerCode::Apply:
        processor.applyStep();
        break;
    case PlayerCode::Undo:
    case PlayerCode::UndoAll:
        // A single undo reports through progress(); undoing everything passes no listener and so
        // sends no progress notices that way.
        if (command.code == PlayerCode::Undo) {
            processor.undo(this);
        } else {
            processor.undoAll(nullptr);
        }
        reader_.refreshProcessing();
        // Reset before the notice is posted, so a panel that reads the sliders on UM_UNDODONE
        // finds the new values.
        resetAdjustments();
        post(UM_UNDODONE, 0, 0);
        return;
    case PlayerCode::SetTone:
        processor.setToneValues(command.payload.tone[0], command.payload.tone[1],
                                command.payload.tone[2]);
        processor.render();
        break;
    case PlayerCode::SetFilterKind:
        processor.selectFilter(command.payload.kind);
        processor.render();
        break;
    case PlayerCode::SetFilterStrength:
        processor.setStrength(command.payload.strength);
        processor.render();
        break;
    case PlayerCode::Zoom:
        // Zoom changes only zoom_, which present() applies as a source area, so the processed
        // picture needs no refresh.
        zoomStep(command.payload.zoom);
        return;
    case PlayerCode::Blackbox:
        blackboxStep(command.payload.box);
        processor.render();
        break;
    default:
        return;
    }
    reader_.refreshProcessing();
}

// Level 0 gives a factor of 1, the whole picture.
double CPlayer::zoomFactor() const {
    return std::pow(kZoomFactorPerLevel, zoom_.level);
}

// The right and bottom of whole are used as lengths, so it must start at 0, 0. With width 700,
// factor 2 and offset 500 the region is first 500 to 850, then moved back by 150 to 350 to 700.
platform::Rect CPlayer::visibleRegion(const platform::Rect& whole) const {
    const double factor = zoomFactor();
    platform::Rect region = whole;
    // At least one pixel of a picture stays visible, however small the picture.
    const auto visible = [factor](int32_t length) {
        // An axis of length 0 stays 0, as min(length, 1) is then 0.
        return std::max(static_cast<int32_t>(length / factor), std::min(length, 1));
    };
    region.right = visible(whole.right) + zoom_.offsetX;
    region.bottom = visible(whole.bottom) + zoom_.offsetY;
    region.left += zoom_.offsetX;
    region.top += zoom_.offsetY;
    // Offsets set on a larger picture (before a change of scale, say) must not put the region
    // outside a smaller one: it is moved back inside, keeping its size.
    if (region.right > whole.right) {
        region.left -= region.right - whole.right;
        region.right = whole.right;
    }
    if (region.bottom > whole.bottom) {
        region.top -= region.bottom - whole.bottom;
        region.bottom = whole.bottom;
    }
    if (region.left < 0) {
        region.right -= region.left;
        region.left = 0;
    }
    if (region.top < 0) {
        region.bottom -= region.top;
        region.top = 0;
    }
    return region;
}

// At either end of the level range both factors are equal, so shrink is 0 and a valid offset stays
// put. Offsets are pixels of the shown picture, with y counted from the bottom as in
// relativePoint.
void CPlayer::zoomStep(const ZoomPayload& zoom) {
    const double oldFactor = zoomFactor();
    if (zoom.zoomIn != 0) {
        zoom_.level = std::min(zoom_.level + 1, kMaxZoomLevel);
    } else {
        zoom_.level = std::max(zoom_.level - 1, 0);
    }
    const double newFactor = zoomFactor();
    const RgbImage& picture = reader_.shownPicture();
    zoom_.offsetX = zoomedOffset(zoom_.offsetX, picture.width, oldFactor, newFactor, zoom.x);
    zoom_.offsetY = zoomedOffset(zoom_.offsetY, picture.height, oldFactor, newFactor, zoom.y);
}

// Maps the relative corners through the current zoom to picture pixels. With a region starting at
// 175 and 350 wide, x = 0.5 gives trunc(175.5) + 175 = 350.
void CPlayer::blackboxStep(const float (&box)[4]) {
    const RgbImage& picture = reader_.shownPicture();
    const platform::Rect region = visibleRegion({0, 0, picture.width, picture.height});
    int32_t corners[4];
    for (int i = 0; i < 4; ++i) {
        // Even entries of box are x values, odd ones y values.
        const bool horizontal = i % 2 == 0;
        const int32_t from = horizontal ? region.left : region.top;
        const int32_t span = horizontal ? region.width() : region.height();
        const int32_t length = horizontal ? picture.width : picture.height;
        // A corner dragged past the window's edge lies outside the zoomed region: it is limited
        // to one pixel beyond the picture, which image processing cuts to the picture's edge
        // (so a rectangle wholly outside stays empty).
        const double pixel = std::trunc(span * static_cast<double>(box[i]) + 0.5) + from;
        corners[i] = static_cast<int32_t>(std::clamp(pixel, -1.0, static_cast<double>(length)));
    }
    reader_.imageProcessor().blacken(corners[0], corners[1], corners[2], corners[3]);
}
