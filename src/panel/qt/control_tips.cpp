/*
 * Serves the timing hints for tool tips from one shared style and keeps the sliders' tip texts by
 * control id. A control gets that style through take(); hints other than the two timing ones go on
 * to the base style. Slider texts are stored here as well as on the widget, so they can be looked
 * up by id alone.
 */
#include "panel/qt/control_tips.h"

#include "panel/qt/skin_slider.h"

#include <QCursor>
#include <QProxyStyle>
#include <QToolTip>

namespace {

constexpr int kToolTipDelayMs = 250;
constexpr int kToolTipShownMs = 38528;

class ToolTipStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
            return kToolTipDelayMs;
        case SH_ToolTip_FallAsleepDelay:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returned);
        }
    }
};

} // namespace

ControlTips::ControlTips(QObject* parent)
    : QObject(parent), style_(std::make_unique<ToolTipStyle>()) {}

ControlTips::~ControlTips() = default;

void ControlTips::take(QWidget& control) {
    control.setToolTipDuration(kToolTipShownMs);
    // QWidget::setStyle() does not take ownership, so style_ stays the owner and must outlive the
    // control.
    control.setStyle(style_.get());
}

void ControlTips::setSliderTip(CSkinSlider& slider, ControlId id, const QString& text) {
    sliderTips_[id] = text;
    slider.setToolTip(text);
    // The tip follows the value while the mouse is on the slider (during a drag, too).
    if (slider.underMouse() || slider.isDragging()) {
        // showText() does not read the widget's tip duration, so the time is passed again.
        QToolTip::showText(QCursor::pos(), text, &slider, {}, kToolTipShownMs);
    }
}

QString ControlTips::sliderTip(ControlId id) const {
    const auto found = sliderTips_.find(id);
    return found != sliderTips_.end() ? found->second : QString();
}
