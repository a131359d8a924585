#include "panel/skin_control_logic.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any panel, near enough to zero that pixel arithmetic cannot overflow.
constexpr double kFarthestPixel = 1 << 28;

} // namespace

ButtonImage chooseButtonImage(const ButtonLook& look, const ButtonImages& images) {
    if (look.shownPushed && images.pushed)
        return ButtonImage::Pushed;
    if (look.focused && images.focused)
        return ButtonImage::Focused;
    if (!look.enabled && images.disabled)
        return ButtonImage::Disabled;
    return ButtonImage::Normal;
}

bool LatchState::setLatched(bool latched) {
    if (latched == latched_)
        return false;
    latched_ = latched;
    return true;
}

ButtonLook LatchState::drawnLook(ButtonLook look) const {
    look.shownPushed = look.shownPushed || latched_;
    return look;
}

SliderModel::SliderModel(int trackWidth, int thumbWidth)
    : trackWidth_(std::max(trackWidth, 0)), thumbWidth_(std::max(thumbWidth, 0)),
      centre_(thumbWidth_ / 2) {}

void SliderModel::setRange(int min, int max) {
    min_ = min;
    max_ = max;
}

// An empty range, or a thumb as wide as the track, leaves no value to choose.
bool SliderModel::inert() const {
    return span() <= 0 || travel() <= 0;
}

void SliderModel::setPos(int value) {
    double offset = 0;
    if (!inert()) {
        double pixelsPerValue = static_cast<double>(travel()) / static_cast<double>(span());
        offset = std::floor(pixelsPerValue * value + 0.5);
    }
    centre_ =
        static_cast<int>(std::clamp(offset, -kFarthestPixel, kFarthestPixel)) + thumbWidth_ / 2;
}

int SliderModel::getPos() const {
    if (inert())
        return 0;
    double pixelsPerValue = static_cast<double>(travel()) / static_cast<double>(span());
    double value = std::floor((centre_ - thumbWidth_ / 2) / pixelsPerValue + 0.5);
    // A thumb placed far outside a wide range could stand for more than an int holds.
    return static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0));
}

bool SliderModel::moveThumbTo(int x) {
    int lowest = thumbWidth_ / 2;
    int highest = std::max(lowest, trackWidth_ - thumbWidth_ / 2);
    x = std::clamp(x, lowest, highest);
    if (x == centre_)
        return false;
    centre_ = x;
    // With fewer values than pixels the thumb rests only on the pixels of values.
    if (span() < travel())
        setPos(getPos());
    return true;
}

std::vector<SliderNotice> SliderModel::press(int x) {
    dragging_ = true;
    std::vector<SliderNotice> notices{SliderNotice::Pressed};
    if (moveThumbTo(x))
        notices.push_back(SliderNotice::Moved);
    return notices;
}

std::vector<SliderNotice> SliderModel::drag(int x) {
    if (!dragging_ || !moveThumbTo(x))
        return {};
    return {SliderNotice::Moved};
}

std::vector<SliderNotice> SliderModel::release() {
    if (!dragging_)
        return {};
    dragging_ = false;
    return {SliderNotice::Released};
}
