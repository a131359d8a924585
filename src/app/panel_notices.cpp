/*
 * Requests the stop first, then emits the signal if notices exists.
 */
#include "app/panel_notices.h"

#include "engine/player.h"

void stopPlaybackFor(CPlayer& player, PanelNotices* notices) {
    player.request(PanelButton::Stop);
    if (notices != nullptr) {
        Q_EMIT notices->playbackStopped();
    }
}
