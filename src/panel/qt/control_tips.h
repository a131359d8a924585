// How the panel's controls show their tips: quickly (250 ms), for long (38.5 s) and from
// control to control without a new wait; a button asks for its text each time its tip shows,
// a slider's text is set from its notices and follows its value while the mouse is on it.
#pragma once

#include "panel/control_id.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class CSkinButton;
class CSkinSlider;
class QStyle;
class QWidget;

class ControlTips final : public QObject {
    Q_OBJECT

public:
    explicit ControlTips(QObject* parent);
    // The controls using the tips' style must go before this object.
    ~ControlTips() override;

    // The tip's timing for a control.
    void take(QWidget& control);
    // A slider's tip from now on; shown at once while the mouse is on the slider or drags it.
    void setSliderTip(CSkinSlider& slider, ControlId id, const QString& text);
    // Empty until the slider's first notice.
    QString sliderTip(ControlId id) const;

private:
    std::unique_ptr<QStyle> style_; // the tip timing
    std::map<ControlId, QString> sliderTips_;
};
