// The panel's bitmap slider: a track image and a thumb image, both colour-keyed over the part
// of the parent's background picture beneath the slider. Presses, moves and releases are
// posted to the owner (pressed, any number of moved, released), which reads the value with
// getPos when it handles them.
#pragma once

#include "panel/skin_control_logic.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class CSkinSlider final : public QWidget {
public:
    using Notify = std::function<void(int controlId, SliderNotice notice)>;

    CSkinSlider(QWidget* parent, int controlId);

    // Loads both images and shows the slider at (x, y) of the parent at the track's size, the
    // thumb at the left end. backdrop is the parent's background picture, which must outlive
    // the slider. False when an image is missing.
    bool create(int x, int y, int trackImage, int thumbImage, const QImage* backdrop,
                Notify notify);

    // Stores the range; the thumb keeps its pixel.
    void setRange(int min, int max);
    // Places the thumb for a value without notifying.
    void setPos(int value);
    int getPos() const;
    int rangeMin() const;
    int rangeMax() const;
    bool isDragging() const;
    int controlId() const { return controlId_; }
    // The thumb's centre in slider pixels, for tests and tools.
    int thumbCentre() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void post(const std::vector<SliderNotice>& notices);

    int controlId_;
    QImage track_;
    QImage thumb_;
    // The keyed forms, made at the first paint and kept.
    QImage keyedTrack_;
    QImage keyedThumb_;
    const QImage* backdrop_ = nullptr;
    Notify notify_;
    std::optional<SliderModel> model_;
};
