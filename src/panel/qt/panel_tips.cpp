// What the control panel's tips say: the buttons' (undo with its step count) and the sliders',
// which follow their values; ControlTips shows them.
#include "panel/qt/control_panel.h"

#include "panel/panel_layout.h"
#include "panel/qt/control_tips.h"
#include "panel/qt/skin_slider.h"
#include "platform/qt/ansi_text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// A tool tip text fits the platform's 80-character request buffer with its terminator.
constexpr size_t kToolTipChars = 79;

// printf into a Windows-1252 text, then across into the toolkit.
[[gnu::format(printf, 1, 2)]] QString formatted(const char* format, ...) {
    // vsnprintf cuts a longer result at 127 bytes and still ends it with a zero.
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return platform::qt::fromAnsi(text);
}

} // namespace

// Carries a slider's notice to the player, then renews the slider's tip, and last tells the panel
// clock if there is one. The player is set first because some tips show a value read back from it.
void CControlPanel::sliderNotice(ControlId id, SliderNotice notice) {
    CSkinSlider* slider = sliders_.at(id);
    const int value = slider->getPos();
    const bool moved = notice == SliderNotice::Moved;
    const bool released = notice == SliderNotice::Released;
    auto text = [this](const char* key) { return lookupTextIn(key, language_); };
    switch (id) {
    case ControlId::PositionSlider:
        if (moved) {
            player_.gotoPicture(value);
            setSliderTip(id, formatted("%s %d", text("Bild Nr.:"), value));
        } else if (released) {
            // Playing resumes only when the slider is let go, not at each picture passed while
            // dragging.
            resumePlaying();
        }
        break;
    case ControlId::DelaySlider:
        if (moved) {
            // The slider runs against the delay: position 1000 means a delay of 0, position 300 a
            // delay of 700. The tip below uses the same subtraction and is renewed on every
            // notice, not only on a move.
            player_.setDelay(1000 - value);
        }
        setSliderTip(id, formatted("%s %d", text("Delay"), 1000 - value));
        break;
    case ControlId::ScaleSlider:
        if (moved) {
            player_.setScale(value);
        } else if (released) {
            resumePlaying();
        }
        setSliderTip(id, formatted("%s %d", text("Skalierung"), value));
        break;
    case ControlId::StrengthSlider:
        if (moved) {
            player_.setFilterStrength(value);
            // Shows the player's percentage, not the raw slider position, so it must follow
            // setFilterStrength.
            setSliderTip(id,
                         formatted("%s %d %%", text("Filter"), player_.filterStrengthPercent()));
        }
        break;
    case ControlId::BrightnessSlider:
    case ControlId::ContrastSlider:
    case ControlId::GammaSlider:
        if (moved) {
            static constexpr const char* kKeys[] = {"Helligkeit", "Kontrast", "Gamma"};
            // The distance from BrightnessSlider serves both as index into kKeys and as
            // ToneParameter. The three control ids must therefore stay consecutive and in the same
            // order as the keys and the parameter's values; contrast, for one, has to come out as
            // 1.
            const int tone = static_cast<int>(id) - static_cast<int>(ControlId::BrightnessSlider);
            const auto parameter = static_cast<ToneParameter>(tone);
            player_.setTone(parameter, value);
            setSliderTip(id,
                         formatted("%s %.03f", text(kKeys[tone]), player_.toneValue(parameter)));
        }
        break;
    default:
        break;
    }
    if (clock_ != nullptr) {
        clockSlider(id, notice);
    }
}

void CControlPanel::setSliderTip(ControlId id, const QString& text) {
    tips_->setSliderTip(*sliders_.at(id), id, text);
}

QString CControlPanel::sliderToolTip(ControlId id) const {
    return tips_->sliderTip(id);
}

// Unlike a slider's tip, which is stored when it changes, this text is made at each call, so the
// undo count is current. An id without a button gives an empty text.
QString CControlPanel::buttonToolTip(ControlId id) {
    const panel_layout::ButtonSpec* spec = panel_layout::findButton(id);
    if (spec == nullptr) {
        return {};
    }
    std::string text = lookupTextIn(spec->tipKey, language_);
    if (id == ControlId::Undo || id == ControlId::UndoAll) {
        const int steps = player_.undoSteps();
        char line[128];
        // Appends the count with the singular or plural word: one step gives "(1 ...)" with
        // "gfx-stufe", three or none use "gfx-stufen".
        std::snprintf(line, sizeof line, "%s (%d %s)", text.c_str(), steps,
                      lookupTextIn(steps == 1 ? "gfx-stufe" : "gfx-stufen", language_));
        text = line;
    }
    // Cut while still in the single-byte code page, where a byte is a character, so no character
    // is split.
    if (text.size() > kToolTipChars) {
        text.resize(kToolTipChars);
    }
    return platform::qt::fromAnsi(text);
}
