// What the control panel does around the viewer's export and print. Both stop playback
// through the engine first and then let the panel release its play buttons and forget its
// play mode; export also lets the panel show its button pressed and disabled while the save
// dialog is open. Hooks left empty are skipped.
#pragma once

#include <functional>

class CPlayer;

struct PanelHooks {
    std::function<void()> playbackStopped;
    std::function<void(bool open)> exportDialogOpen;
};

// Queues the engine's stop and tells the panel.
void stopPlaybackFor(CPlayer& player, const PanelHooks& hooks);
