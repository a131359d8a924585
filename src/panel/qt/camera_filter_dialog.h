// The camera filter: a modal dialog with a toggle button for each of the 24 cameras, all on and
// all off, whose OK stays disabled while no camera is chosen; and the panel's sequence that
// takes the engine's camera mask and gives it the user's choice.
#pragma once

#include "panel/camera_selection.h"
#include "text/text.h"

#include <QDialog>

#include <array>
#include <cstdint>

class CPlayer;
class QPushButton;

class CCameraFilterDlg : public QDialog {
    Q_OBJECT

public:
    // Control ids of the dialog's table, which are also the controls' object names; the
    // camera boxes carry kCameraControlIds.
    enum Control {
        kOk = 1,
        kCancel = 2,
        kAllOff = 1022,
        kAllOn = 1023,
    };

    // Centred on the owner; texts from the text table in the given language.
    explicit CCameraFilterDlg(QWidget* owner = nullptr, Language language = chosenLanguage());

    // Checks the box of every camera the mask shows (bits above camera 24 are ignored).
    void setCameraMask(uint32_t mask);
    // After OK: the cameras checked. Unchanged by Cancel.
    uint32_t cameraMask() const { return cameraMask_; }

    // OK: takes the checked boxes as the mask, then closes.
    void accept() override;

private:
    void checkAll(bool checked);
    void updateOkButton();

    std::array<QPushButton*, kCameraCount> cameras_{};
    QPushButton* ok_;
    uint32_t cameraMask_ = 0;
};

// Shows the camera filter with the cameras of mask checked; true, with the chosen cameras in
// mask, when the user confirmed (never with no camera chosen).
bool runCameraFilterDialog(QWidget* owner, uint32_t& mask);

// The panel's camera filter command: the dialog opens on the engine's current mask, and on OK
// the engine gets the new one. True when a new mask was queued.
bool requestCameraFilter(QWidget* owner, CPlayer& player);
