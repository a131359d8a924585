/*
 * Requests the stop first, then calls the hook if set.
 */
#include "app/panel_hooks.h"

#include "engine/player.h"

void stopPlaybackFor(CPlayer& player, const PanelHooks& hooks) {
    player.request(PanelButton::Stop);
    if (hooks.playbackStopped) {
        hooks.playbackStopped();
    }
}
