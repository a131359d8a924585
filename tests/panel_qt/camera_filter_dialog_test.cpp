// The camera filter dialog.
#include "panel/qt/camera_filter_dialog.h"

#include "dialog_test_support.h"
#include "engine/engine_fixture.h"

#include <QPushButton>
#include <QTest>

namespace {

// Finds a button by its object name, which is the control id in decimal. A missing one is recorded
// as a failure with its id.
QPushButton* control(const QWidget& dialog, int id) {
    QPushButton* found = dialog.findChild<QPushButton*>(QString::number(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
}

// A control id, not a bit: camera 19 is bit 18 of the mask, 0x00040000.
constexpr int kCamera19 = 1024;

class CameraFilterTest : public ::testing::Test {
protected:
    // The mask that OK gives after act, on a dialog opened with mask.
    uint32_t confirmed(uint32_t mask, const std::function<void(CCameraFilterDlg&)>& act = {}) {
        CCameraFilterDlg d;
        d.setCameraMask(mask);
        if (act) {
            act(d);
        }
        // Clicks the button instead of calling accept(), so the test also depends on OK being
        // enabled. A mask without cameras would leave the dialog unaccepted, and the next check
        // would fail.
        QTest::mouseClick(control(d, CCameraFilterDlg::kOk), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return d.cameraMask();
    }
};

} // namespace

// Bit n of the mask belongs to camera n + 1. Each call of confirmed opens a dialog of its own, so
// no checked box carries over from one case to the next.
TEST_F(CameraFilterTest, BoxesShowTheMaskAndOkGivesTheCheckedCameras) {
    CCameraFilterDlg all;
    all.setCameraMask(kAllCamerasMask);
    for (int id : kCameraControlIds) {
        EXPECT_TRUE(control(all, id)->isChecked()) << id;
    }
    EXPECT_EQ(confirmed(kAllCamerasMask), kAllCamerasMask);
    EXPECT_EQ(confirmed(0xFF000001u), 0x00000001u); // bits above camera 24 are dropped
    EXPECT_EQ(confirmed(0x00800000u), 0x00800000u);
    // After everything is switched off, the click on camera 19 sets it alone, which gives 1 << 18.
    EXPECT_EQ(confirmed(kAllCamerasMask,
                        [](CCameraFilterDlg& d) {
                            QTest::mouseClick(control(d, CCameraFilterDlg::kAllOff),
                                              Qt::LeftButton);
                            QTest::mouseClick(control(d, kCamera19), Qt::LeftButton);
                        }),
              0x00040000u);
    EXPECT_EQ(confirmed(1,
                        [](CCameraFilterDlg& d) {
                            QTest::mouseClick(control(d, CCameraFilterDlg::kAllOn), Qt::LeftButton);
                        }),
              kAllCamerasMask);
}

// Follows the OK button through each way the boxes can change here: a new mask, a click on a
// single box, and the two buttons that switch all cameras.
TEST_F(CameraFilterTest, OkIsEnabledOnlyWhileACameraIsChecked) {
    CCameraFilterDlg d;
    QPushButton* ok = control(d, CCameraFilterDlg::kOk);
    EXPECT_FALSE(ok->isEnabled()); // opened with no camera
    d.setCameraMask(1u << 6);
    EXPECT_TRUE(ok->isEnabled());
    // Bit 6 was the only one set, so this click on its box removes the last camera.
    QTest::mouseClick(control(d, kCameraControlIds[6]), Qt::LeftButton);
    EXPECT_FALSE(ok->isEnabled());

    // Enter does nothing then; nor does a direct accept.
    showActive(d);
    // The dialog has to be on screen for this part, because isVisible is what tells whether it was
    // closed. The direct accept() passes by the disabled button, so the dialog itself must refuse
    // an empty choice.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    d.accept();
    EXPECT_TRUE(d.isVisible());

    QTest::mouseClick(control(d, kCameraControlIds[23]), Qt::LeftButton);
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(control(d, CCameraFilterDlg::kAllOff), Qt::LeftButton);
    EXPECT_FALSE(ok->isEnabled());
    QTest::mouseClick(control(d, CCameraFilterDlg::kAllOn), Qt::LeftButton);
    EXPECT_TRUE(ok->isEnabled());
    // Unlike accept(), this is not tied to a checked camera and ends the dialog.
    d.reject();
}

// Opens with cameras 1 and 2. Space clears camera 1, so the confirmed mask at the end is 0x2.
TEST_F(CameraFilterTest, KeyboardTogglesWithSpaceConfirmsWithEnterCancelsWithEscape) {
    CCameraFilterDlg d;
    d.setCameraMask(0x3);
    showActive(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(QApplication::focusWidget(), control(d, kCameraControlIds[0]));
    // Camera 1, then along the rows to camera 24, the two buttons, OK and Cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // 23 Tabs lead from the first box to the last. Each key goes to the widget that has the focus
    // at that moment, so the walk follows the dialog's real tab order.
    for (int n = 1; n < kCameraCount; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), control(d, kCameraControlIds[23]));
    for (int id : {CCameraFilterDlg::kAllOff, CCameraFilterDlg::kAllOn, CCameraFilterDlg::kOk,
                   CCameraFilterDlg::kCancel}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::number(id));
    }
    // Enter on a camera box confirms instead of toggling it.
    control(d, kCameraControlIds[5])->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Had Enter toggled camera 6 as well, the mask would be 0x22.
    EXPECT_EQ(d.cameraMask(), 0x2u);

    uint32_t mask = 0x00ABCDEF;
    // The answer must be arranged before runCameraFilterDialog, which returns only when its dialog
    // is closed. All boxes are cleared first, so a cancelled dialog that still wrote its state
    // would change the mask.
    whenModal<CCameraFilterDlg>([](CCameraFilterDlg& modal) {
        QTest::mouseClick(control(modal, CCameraFilterDlg::kAllOff), Qt::LeftButton);
        QTest::keyClick(&modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(runCameraFilterDialog(nullptr, mask));
    EXPECT_EQ(mask, 0x00ABCDEFu);
}

TEST_F(CameraFilterTest, TextsFollowTheLanguage) {
    struct Case {
        Language language;
        const char *title, *allOff, *allOn, *cancel;
    };
    // The literals hold UTF-8, hence fromUtf8 for the umlauts and accents. OK reads the same in
    // all three languages and is compared with a fixed text.
    for (const Case& c :
         {Case{Language::German, "Kamerafilter", "Alle löschen", "Alle setzen", "Abbruch"},
          Case{Language::English, "Camerafilter", "Delete all", "Set all", "Cancel"},
          Case{Language::French, "Filtre caméra", "Effacer tout", "Sélectionner tout",
               "Annuler"}}) {
        const CCameraFilterDlg d(nullptr, c.language);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control(d, CCameraFilterDlg::kAllOff)->text(), QString::fromUtf8(c.allOff));
        EXPECT_EQ(control(d, CCameraFilterDlg::kAllOn)->text(), QString::fromUtf8(c.allOn));
        EXPECT_EQ(control(d, CCameraFilterDlg::kOk)->text(), QStringLiteral("Ok"));
        EXPECT_EQ(control(d, CCameraFilterDlg::kCancel)->text(), QString::fromUtf8(c.cancel));
        // Checked for each language, since the texts differ in length while they share one layout.
        expectControlsFit(d);
    }
}

TEST_F(CameraFilterTest, CameraBoxesStandInFourRowsOfSixCentredOnTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 50, 900, 700);
    const CCameraFilterDlg d(&owner);
    // One pixel of tolerance: the centre of a rectangle is rounded to whole pixels, so two sizes
    // can differ by a half in each direction.
    EXPECT_LE((d.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 1);
    for (int n = 0; n < kCameraCount; ++n) {
        const QPushButton* camera = control(d, kCameraControlIds[n]);
        EXPECT_EQ(camera->text(), QString::number(n + 1));
        // n / 6 * 6 is the first box of the row and n % 6 the box at the top of the column. For
        // camera 14, n is 13, and these are cameras 13 and 2.
        const QRect first = control(d, kCameraControlIds[n / 6 * 6])->geometry();
        const QRect top = control(d, kCameraControlIds[n % 6])->geometry();
        EXPECT_EQ(camera->geometry().top(), first.top()) << n + 1;
        EXPECT_EQ(camera->geometry().left(), top.left()) << n + 1;
        // Equal edges alone would also hold for boxes lying on top of each other. The strict
        // comparisons with the left and upper neighbours rule that out.
        if (n % 6 != 0) {
            EXPECT_GT(camera->geometry().left(), control(d, kCameraControlIds[n - 1])->x());
        }
        if (n >= 6) {
            EXPECT_GT(camera->geometry().top(), control(d, kCameraControlIds[n - 6])->y());
        }
    }
}

// Opens a small track before each test, so that the engine has something to filter when the dialog
// is requested.
class CameraFilterEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        openAndShowFirst(writeTrack(4));
    }
};

TEST_F(CameraFilterEngineTest, OkGivesTheEngineTheNewMaskCancelNothing) {
    whenModal<CCameraFilterDlg>([](CCameraFilterDlg& d) {
        QTest::mouseClick(control(d, CCameraFilterDlg::kAllOff), Qt::LeftButton);
        QTest::mouseClick(control(d, kCamera19), Qt::LeftButton);
        QTest::mouseClick(control(d, CCameraFilterDlg::kOk), Qt::LeftButton);
    });
    ASSERT_TRUE(requestCameraFilter(nullptr, player));
    // The mask is read once the engine is idle, because the request may return before the engine
    // has dealt with it.
    waitIdle();
    EXPECT_EQ(player.cameraMask(), 0x00040000u);

    // The second dialog must open with the mask the first one set. It then checks all cameras and
    // cancels, so any leak of the dialog's state to the engine would show up as a changed mask.
    whenModal<CCameraFilterDlg>([](CCameraFilterDlg& d) {
        EXPECT_TRUE(control(d, kCamera19)->isChecked());
        QTest::mouseClick(control(d, CCameraFilterDlg::kAllOn), Qt::LeftButton);
        QTest::mouseClick(control(d, CCameraFilterDlg::kCancel), Qt::LeftButton);
    });
    EXPECT_FALSE(requestCameraFilter(nullptr, player));
    waitIdle();
    EXPECT_EQ(player.cameraMask(), 0x00040000u);
}
