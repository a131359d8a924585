// What the viewer's export and print tell the control panel. Both stop playback through the
// engine first and then signal that playback stopped, so the panel releases its play buttons
// and forgets its play mode; export also signals while its save dialog is open, so the panel
// shows its button pressed and disabled meanwhile.
#pragma once

#include <QObject>

class CPlayer;

class PanelNotices final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void playbackStopped();
    void exportDialogOpen(bool open);
};

// Queues the engine's stop and signals it (notices may be null).
void stopPlaybackFor(CPlayer& player, PanelNotices* notices);
