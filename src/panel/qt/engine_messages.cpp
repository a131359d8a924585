/*
 * Receives what the message window delivers and emits the signal that matches its id; unknown ids
 * are dropped.
 */
#include "panel/qt/engine_messages.h"

#include <any>

EngineMessages::EngineMessages(QObject* parent) : QObject(parent) {
    connect(&window_, &platform::qt::MessageWindow::delivered, this, &EngineMessages::received);
}

void EngineMessages::received(const platform::PostedMessage& message) {
    switch (message.message) {
    case UM_PICTUREINFO:
        // wParam separates two reports that share this id: 0 comes with a PictureInfo, 1 with an
        // UndoNotice. The pointer form of any_cast yields null for an empty or different payload,
        // so a mismatch emits nothing instead of throwing.
        if (message.wParam == 0) {
            if (const auto* info = std::any_cast<PictureInfo>(&message.payload)) {
                Q_EMIT pictureShown(*info);
            }
        } else if (message.wParam == 1) {
            if (const auto* notice = std::any_cast<UndoNotice>(&message.payload)) {
                Q_EMIT undoProgress(*notice);
            }
        }
        break;
    case UM_BOUNDARY:
        Q_EMIT boundaryReached();
        break;
    case UM_PLAYSTOPPED:
        Q_EMIT playStopped();
        break;
    case UM_POSITION:
        Q_EMIT positionChanged(static_cast<int>(message.lParam));
        break;
    case UM_SEARCHDONE:
        Q_EMIT searchDone();
        break;
    case UM_UNDODONE:
        Q_EMIT undoDone();
        break;
    default:
        break;
    }
}
