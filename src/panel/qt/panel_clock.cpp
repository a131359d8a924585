// The control panel as the master clock's panel of the compare window: the same skin and
// buttons, without an engine of its own. The playback buttons, the position slider, the
// search and the window-to-picture-size button drive a MasterClockControl; the delay slider
// chooses the pace (a speed factor of the recording's); what belongs to one track (opening a
// track, processing, field view, scaling) is disabled, and the camera filter's button hidden.
#include "panel/qt/control_panel.h"

#include "panel/qt/master_clock.h"
#include "panel/qt/search_dialog.h"
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_slider.h"
#include "platform/qt/ansi_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// The position slider's steps from the first to the last master time.
constexpr int kClockPositions = 10000;

// The delay slider's paces, left (slow) to right (fast), each over an equal part of its travel.
struct Pace {
    const char* label;
    double factor;
};
constexpr Pace kPaces[] = {{"x 1/8", 0.125}, {"x 1/4", 0.25}, {"x 1/2", 0.5}, {"x 1", 1.0},
                           {"x 2", 2.0},     {"x 4", 4.0},    {"x 8", 8.0},   {"x 16", 16.0}};
constexpr int kNormalPace = 3;
// The fast commands (the skin has no buttons for them) play at this many times the pace.
constexpr double kFastFactor = 4.0;

constexpr int kDelayTravel = 1001; // the delay slider's values 0 to 1000

const Pace& paceAt(int sliderValue) {
    const int index = std::clamp(sliderValue * static_cast<int>(std::size(kPaces)) / kDelayTravel,
                                 0, static_cast<int>(std::size(kPaces)) - 1);
    return kPaces[index];
}

int sliderValueOf(int paceIndex) {
    const int band = kDelayTravel / static_cast<int>(std::size(kPaces));
    return paceIndex * kDelayTravel / static_cast<int>(std::size(kPaces)) + band / 2;
}

} // namespace

bool CControlPanel::createClockPanel(QWidget& owner, platform::SettingsStore& settings,
                                     MasterClockControl& clock) {
    // A clock panel always sits inside its owner: the viewer's panel window keeps its place.
    if (placement_ != Placement::InsideFrame) {
        return false;
    }
    clock_ = &clock;
    if (!placePanel(owner, nullptr, settings)) {
        return false;
    }
    for (const ControlId id : {ControlId::Eject, ControlId::EnterProcessing, ControlId::FieldView,
                               ControlId::CameraFilter}) {
        buttons_.at(id)->setEnabled(false);
    }
    // The camera filter's button has no disabled look: it goes, and the skin shows through.
    buttons_.at(ControlId::CameraFilter)->hide();
    sliders_.at(ControlId::ScaleSlider)->setEnabled(false);
    sliders_.at(ControlId::PositionSlider)->setRange(0, kClockPositions);
    sliders_.at(ControlId::DelaySlider)->setPos(sliderValueOf(kNormalPace));
    clockSlider(ControlId::DelaySlider, SliderNotice::Released);
    return true;
}

double CControlPanel::clockSpeed() const {
    return paceAt(sliders_.at(ControlId::DelaySlider)->getPos()).factor;
}

void CControlPanel::clockCommand(ControlId id) {
    // The panel's own handling has set the buttons' looks and the play mode already.
    switch (id) {
    case ControlId::First:
        clock_->toFirst();
        break;
    case ControlId::Last:
        clock_->toLast();
        break;
    case ControlId::StepBackward:
    case ControlId::StepForward:
        clock_->step(id == ControlId::StepForward);
        break;
    case ControlId::Stop:
        clock_->stop();
        break;
    case ControlId::PlayBackward:
    case ControlId::Play:
        clock_->play(id == ControlId::Play, clockSpeed());
        break;
    case ControlId::FastBackward:
    case ControlId::FastForward:
        clock_->play(id == ControlId::FastForward, clockSpeed() * kFastFactor);
        break;
    case ControlId::PictureSize:
        clock_->fitPictures();
        break;
    case ControlId::Search: {
        CalendarTime first;
        CalendarTime last;
        SearchRequest moment;
        if (clock_->masterRange(first, last) && runSearchDialog(this, first, last, moment)) {
            clock_->moveToLocalTime(moment);
            resumeClock();
        }
        break;
    }
    default:
        // Export and print went out as signals; the rest is disabled.
        break;
    }
}

void CControlPanel::resumeClock() {
    if (playMode_) {
        clockCommand(*playMode_);
    }
}

void CControlPanel::clockSlider(ControlId id, SliderNotice notice) {
    const int value = sliders_.at(id)->getPos();
    switch (id) {
    case ControlId::PositionSlider:
        if (notice == SliderNotice::Moved) {
            clock_->moveToFraction(static_cast<double>(value) / kClockPositions);
        } else if (notice == SliderNotice::Released) {
            resumeClock();
        }
        setSliderTip(id, platform::qt::fromAnsi(lookupTextIn("cmp-master", language_)) +
                             QLatin1Char(' ') + QString::fromStdString(masterTimeText_));
        break;
    case ControlId::DelaySlider:
        if (notice == SliderNotice::Moved) {
            resumeClock();
        }
        setSliderTip(id, platform::qt::fromAnsi(lookupTextIn("pitch", language_)) +
                             QLatin1Char(' ') + QString::fromLatin1(paceAt(value).label));
        break;
    default:
        break;
    }
}

void CControlPanel::showMasterTime(int64_t masterMs, double fraction, size_t tracks) {
    const CalendarTime t = TimeStamp(masterMs * 1000).toLocal();
    PictureInfo info;
    const auto put = [](auto& field, const std::string& text) {
        std::snprintf(field, sizeof field, "%s", text.c_str());
    };
    put(info.date, formatDate(t.day, t.month, t.year));
    put(info.time, formatTime(t.hour, t.minute, t.second));
    put(info.milliseconds, formatMilliseconds(t.millisecond));
    std::string line = lookupTextIn("cmp-clock", language_);
    if (const size_t count = line.find("%d"); count != std::string::npos) {
        line.replace(count, 2, std::to_string(tracks));
    }
    put(info.info, line);
    masterTimeText_ = std::string(info.date) + " " + info.time + info.milliseconds;
    lastInfo_ = info;
    if (display_.showPictureInfo(info)) {
        repaintDisplay();
    }
    CSkinSlider* position = sliders_.at(ControlId::PositionSlider);
    if (!position->isDragging()) {
        position->setPos(
            static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kClockPositions)));
    }
}
