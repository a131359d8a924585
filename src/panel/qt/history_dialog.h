// The processing history dialog (from the panel's context menu): the steps applied to the shown
// picture, in order and as they stand after undo, with their values, the region the zoom
// shows, and the track with its SHA-256 (with how far the hash got while it runs).
#pragma once

#include "evidence/processing_history.h"
#include "text/text.h"

#include <QDialog>

#include <optional>
#include <string>

class CPlayer;
class QLabel;
class QTimer;

class CHistoryDlg : public QDialog {
public:
    CHistoryDlg(QWidget* owner, CPlayer& player, Language language);

    // One line per step, then the region; the texts of the dialog's list.
    static std::vector<std::string> stepLines(const std::optional<ProcessingHistory>& history,
                                              Language language);

private:
    void refreshHash();

    CPlayer& player_;
    Language language_;
    QLabel* hash_ = nullptr;
    QTimer* poll_ = nullptr;
};
