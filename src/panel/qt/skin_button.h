// The panel's bitmap buttons. A CSkinButton shows one of up to four images (normal, pushed,
// focused, disabled), copied opaque and unscaled onto its rectangle. Its tool tip is asked for
// afresh each time it shows (toolTipWanted), so it can follow the engine's state. A CLatchButton
// can be held in its pushed look by its owner. The panel sets the enabled state and the pushed look
// (setDown) directly.
#pragma once

#include "panel/control_id.h"
#include "panel/skin_control_logic.h"

#include <QAbstractButton>
#include <QImage>

#include <array>

class CSkinButton : public QAbstractButton {
    Q_OBJECT

public:
    // Visible, at rectangle in the parent, without keyboard focus (no focused look is used).
    CSkinButton(QWidget* parent, const QRect& rectangle, ControlId controlId);

    // Resource numbers, 0 for an empty slot; false when an image that is named is missing.
    bool loadImages(int normal, int pushed, int focused, int disabled);
    ControlId controlId() const { return controlId_; }

    // The image the next paint draws.
    ButtonImage chosenImage() const;

Q_SIGNALS:
    // The toolkit is about to show the tool tip: a receiver sets it (setToolTip) before it shows;
    // an empty text shows none.
    void toolTipWanted(ControlId controlId);

protected:
    // How the button is drawn; a latch button draws itself pushed while latched.
    virtual ButtonLook drawnLook() const;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ControlId controlId_;
    std::array<QImage, 4> images_;
};

class CLatchButton final : public CSkinButton {
public:
    using CSkinButton::CSkinButton;

    bool latched() const { return latch_.latched(); }
    // Repaints the whole button only when the value changes.
    void setLatched(bool latched);

protected:
    ButtonLook drawnLook() const override;

private:
    LatchState latch_;
};
