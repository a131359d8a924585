// The panel's bitmap buttons. A CSkinButton shows one of up to four images (normal, pushed,
// focused, disabled), copied opaque and unscaled onto its rectangle; a click notifies the
// owner with the button's control id. A CLatchButton can be held in its pushed look by its
// owner. The panel sets the enabled state and the pushed look (setDown) directly.
#pragma once

#include "panel/skin_control_logic.h"

#include <QAbstractButton>
#include <QImage>

#include <array>
#include <functional>

class CSkinButton : public QAbstractButton {
public:
    using ToolTipSource = std::function<QString(int controlId)>;

    // Visible, at rectangle in the parent, without keyboard focus (no focused look is used).
    CSkinButton(QWidget* parent, const QRect& rectangle, int controlId);

    // Resource numbers, 0 for an empty slot; false when an image that is named is missing.
    bool loadImages(int normal, int pushed, int focused, int disabled);
    int controlId() const { return controlId_; }
    // Asked for the tool tip each time the toolkit wants to show it; an empty text shows none.
    void setToolTipSource(ToolTipSource source) { toolTipSource_ = std::move(source); }

    // The image the next paint draws.
    ButtonImage chosenImage() const;

protected:
    // How the button is drawn; a latch button draws itself pushed while latched.
    virtual ButtonLook drawnLook() const;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int controlId_;
    std::array<QImage, 4> images_;
    ToolTipSource toolTipSource_;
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
