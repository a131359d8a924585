// The panel's bitmap slider: a track image and a thumb image, both colour-keyed over the part
// of the parent's background picture beneath the slider. Presses, moves and releases are
// signalled after the mouse event, as posted messages would be (pressed, any number of moved,
// released); a receiver reads the value with getPos.
#pragma once

#include "panel/control_id.h"
#include "panel/skin_control_logic.h"

#include <QImage>
#include <QWidget>

#include <optional>

class CSkinSlider final : public QWidget {
    Q_OBJECT

public:
    CSkinSlider(QWidget* parent, ControlId controlId);

    // Loads both images and shows the slider at (x, y) of the parent at the track's size, the
    // thumb at the left end. backdrop is the parent's background picture, which must outlive
    // the slider. False when an image is missing.
    bool create(int x, int y, int trackImage, int thumbImage, const QImage* backdrop);

    // Stores the range; the thumb keeps its pixel.
    void setRange(int min, int max);
    // Places the thumb for a value without notifying.
    void setPos(int value);
    int getPos() const;
    int rangeMin() const;
    int rangeMax() const;
    bool isDragging() const;
    ControlId controlId() const { return controlId_; }
    // The thumb's centre in slider pixels, for tests and tools.
    int thumbCentre() const;

Q_SIGNALS:
    void noticed(ControlId controlId, SliderNotice notice);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void post(const std::vector<SliderNotice>& notices);

    ControlId controlId_;
    QImage track_;
    QImage thumb_;
    // The keyed forms, made at the first paint and kept.
    QImage keyedTrack_;
    QImage keyedThumb_;
    const QImage* backdrop_ = nullptr;
    std::optional<SliderModel> model_;
};
