// Where the panel stands. As a window of its own (a caption-less tool window owned by the video
// window): centred below the video window's frame, shown only after that window's first
// exposure, its saved placement restored and saved, docked again when the video window moves,
// dragged by its surface. Inside the frame: a child in the frame's layout below the picture.
#pragma once

#include "panel/qt/control_panel.h"

#include <QObject>
#include <QPoint>

namespace platform {
class SettingsStore;
}

class PanelDocking final : public QObject {
    Q_OBJECT

public:
    // A part of panel, which it places.
    PanelDocking(QWidget& panel, CControlPanel::Placement placement);

    // Puts the panel below or inside owner, its size given; the placement is kept in settings.
    // Both must outlive the docking. False when the owner has no box layout to take the panel.
    bool attach(QWidget& owner, platform::SettingsStore& settings, QSize size);
    // Moves the panel window centred below the owner's frame, inside the owner's screen. Only
    // once the owner has been on screen: the moves of its first show leave the panel where it
    // was placed.
    void redock();
    // Writes the placement of a panel window of its own.
    void save();

Q_SIGNALS:
    // The owner is on screen for the first time: a panel window of its own may show now.
    void ownerShown();

protected:
    // The owner's first exposure, and the drags on the panel's surface.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragged(QEvent* event);

    QWidget& panel_;
    const CControlPanel::Placement placement_;
    QWidget* owner_ = nullptr;
    platform::SettingsStore* settings_ = nullptr;
    bool restored_ = false;   // the panel window stands where it was saved
    bool ownerShown_ = false; // the owner's window has been exposed
    QPoint dragAnchor_;
    bool dragging_ = false;
};
