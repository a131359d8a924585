// Track files dropped onto the viewer's windows: a drag is taken when it carries a track file
// and a track can be opened now (the open button is available); its drop opens the track as
// the open dialog's choice would.
#pragma once

#include <QObject>

#include <optional>
#include <string>

class CControlPanel;
class QMimeData;
class QWidget;

// The first dropped item when it is a local file that exists (the open dialog accepts only
// such files); none for text, links to the web, folders and missing files.
std::optional<std::string> droppedTrack(const QMimeData* data);

class TrackDropTarget final : public QObject {
    Q_OBJECT

public:
    // A part of the panel, which opens the dropped tracks.
    explicit TrackDropTarget(CControlPanel& panel);

    // Drops onto window (and its children) come here.
    void watch(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CControlPanel& panel_;
};
