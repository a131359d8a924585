// What the engine posts to its panel, as typed signals: the engine's worker posts a message
// that owns a copy of what it reports, and on the user-interface thread each becomes one
// signal, in the order posted. The engine knows only the post target.
#pragma once

#include "base/picture_info.h"
#include "engine/player_command.h"
#include "platform/qt/message_window.h"

#include <QObject>

class EngineMessages final : public QObject {
    Q_OBJECT

public:
    explicit EngineMessages(QObject* parent = nullptr);

    // Where the engine posts (the panel window of CPlayer::startPlayer); tests post there too.
    platform::PostTarget& postTarget() { return window_; }

Q_SIGNALS:
    // The description of the picture now shown (or of the idle screen).
    void pictureShown(const PictureInfo& info);
    // How far an undo has got.
    void undoProgress(const UndoNotice& notice);
    // A move ran into the first or last picture, or playing stopped because a picture could
    // not be read: either way nothing plays any more.
    void boundaryReached();
    void playStopped();
    // The index of the picture now shown.
    void positionChanged(int index);
    void searchDone();
    void undoDone();

private:
    void received(const platform::PostedMessage& message);

    platform::qt::MessageWindow window_;
};
