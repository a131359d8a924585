/*
 * Lets the user choose cameras in a modal dialog and passes the choice to the player as a bit
 * mask. The mask sets the check boxes when the dialog opens and is rebuilt from them only on OK,
 * so cancelling changes nothing. Each toggle of a box re-evaluates whether OK may be pressed,
 * which keeps an empty choice from being accepted.
 */
#include "panel/qt/camera_filter_dialog.h"

#include "engine/player.h"
#include "panel/qt/dialog_layout.h"
#include "panel/qt/resource_image.h"
#include "platform/qt/ansi_text.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

constexpr int kCameraIcon = 205;

// A chosen camera stands out in the selection colour, so the choice reads at a glance.
constexpr const char* kCameraStyle =
    "QPushButton:checked { color: palette(highlighted-text); background-color: palette(highlight);"
    " border: 1px solid palette(shadow); border-radius: 2px; }"
    "QPushButton:checked:focus { border: 2px solid palette(text); }";

QPushButton* button(QWidget* parent, int id, const QString& text, const QRect& place) {
    auto* b = new QPushButton(text, parent);
    // The control id becomes the object name, by which the control can be looked up from outside.
    b->setObjectName(QString::number(id));
    // Only OK answers Enter, whichever button has the focus.
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
}

QString text(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

// The camera icon fitted into its place, sharp on screens with more than one pixel per
// logical pixel. The place stays empty when the program holds no such icon.
void placeIcon(QWidget* parent, const QRect& place) {
    const QImage icon = iconResourceImage(kCameraIcon);
    if (icon.isNull()) {
        return;
    }
    // The image is scaled to device pixels and then marked with the same ratio, so it keeps its
    // logical size. At a ratio of 2, a place 30 wide gets up to 60 pixels across.
    const qreal scale = parent->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(
        icon.scaled(place.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(scale);
    auto* picture = new QLabel(parent);
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignCenter);
    picture->setGeometry(place);
}

} // namespace

CCameraFilterDlg::CCameraFilterDlg(QWidget* owner, Language language) : QDialog(owner) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text("Filter Dialog", language));
    // Places below are in dialog units; the returned converter turns them into pixels for this
    // dialog.
    const DialogUnits units = layOutDialog(*this, 226, 94);

    // Four rows of six, camera 1 at the top left.
    for (int n = 0; n < kCameraCount; ++n) {
        // For n = 7, camera 8, the column is 1 and the row 1, which gives x 97 + 21 = 118 and y 7
        // + 15 = 22.
        const QRect place = units.rect(97 + 21 * (n % 6), 7 + 15 * (n / 6), 17, 13);
        QPushButton* camera = button(this, kCameraControlIds[n], QString::number(n + 1), place);
        camera->setCheckable(true);
        camera->setStyleSheet(QString::fromLatin1(kCameraStyle));
        // The slot reads all the boxes and the OK button, so no box may be checked until the
        // constructor has made them all.
        connect(camera, &QPushButton::toggled, this, &CCameraFilterDlg::updateOkButton);
        cameras_[n] = camera;
    }
    QPushButton* allOff =
        button(this, kAllOff, text("alleaus", language), units.rect(6, 7, 78, 14));
    QPushButton* allOn = button(this, kAllOn, text("allean", language), units.rect(6, 22, 78, 14));
    ok_ = button(this, kOk, text("Ok", language), units.rect(115, 73, 50, 14));
    ok_->setDefault(true);
    QPushButton* cancel =
        button(this, kCancel, text("Abbruch", language), units.rect(169, 73, 50, 14));
    placeIcon(this, units.rect(34, 41, 21, 20));

    // The cameras row by row, then the two buttons beside them, then OK and Cancel.
    QWidget* previous = cameras_[0];
    for (int n = 1; n < kCameraCount; ++n) {
        setTabOrder(previous, cameras_[n]);
        previous = cameras_[n];
    }
    for (QWidget* next : {allOff, allOn, ok_, cancel}) {
        setTabOrder(previous, next);
        previous = next;
    }
    cameras_[0]->setFocus();

    connect(allOff, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(allOn, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(ok_, &QPushButton::clicked, this, &CCameraFilterDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CCameraFilterDlg::reject);
    // No box is checked yet, so OK starts out disabled.
    updateOkButton();
    centreOnOwner(*this, owner);
}

void CCameraFilterDlg::setCameraMask(uint32_t mask) {
    cameraMask_ = mask;
    for (int n = 0; n < kCameraCount; ++n) {
        // Only a box that really changes emits toggled and so refreshes OK. With a mask of 0 on a
        // new dialog nothing changes, and OK keeps the disabled state from the constructor.
        cameras_[n]->setChecked(isCameraShown(mask, n + 1));
    }
}

void CCameraFilterDlg::accept() {
    if (!ok_->isEnabled()) {
        return; // a mask without a camera never leaves the dialog
    }
    std::array<bool, kCameraCount> checked{};
    for (int n = 0; n < kCameraCount; ++n) {
        checked[n] = cameras_[n]->isChecked();
    }
    cameraMask_ = cameraMaskOf(checked);
    // The mask is stored before the base class closes the dialog, so it is ready when exec
    // returns.
    QDialog::accept();
}

void CCameraFilterDlg::checkAll(bool checked) {
    for (QPushButton* camera : cameras_) {
        // Each box that changes runs updateOkButton through its toggled signal, so OK needs no
        // update here.
        camera->setChecked(checked);
    }
}

void CCameraFilterDlg::updateOkButton() {
    bool any = false;
    for (const QPushButton* camera : cameras_) {
        any = any || camera->isChecked();
    }
    ok_->setEnabled(any);
}

bool runCameraFilterDialog(QWidget* owner, uint32_t& mask) {
    CCameraFilterDlg dialog(owner);
    dialog.setCameraMask(mask);
    if (dialog.exec() != QDialog::Accepted) {
        // The caller's mask is left as it was.
        return false;
    }
    mask = dialog.cameraMask();
    return true;
}

bool requestCameraFilter(QWidget* owner, CPlayer& player) {
    uint32_t mask = player.cameraMask();
    // The engine is asked only after OK, as the right side is not evaluated when the dialog was
    // cancelled. A false result can therefore mean a cancel or a mask the player did not take.
    return runCameraFilterDialog(owner, mask) && player.setCameraMask(mask);
}
