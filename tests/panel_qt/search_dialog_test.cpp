// The date and time search dialog, on its own and through the engine; the tests run in
// Europe/Berlin.
#include "panel/qt/search_dialog.h"

#include "dialog_test_support.h"
#include "engine/engine_fixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <tuple>
#include <utility>

namespace {

// Tests the search dialog at three levels: its pickers, the modal call that fills a request, and a
// whole search through the engine. The fixture opens a dialog on a range and keeps pointers to its
// two pickers; tests set or type values and compare request() with the expected moment, in the
// order day, month, year, hour, minute, second. The engine tests queue an action for the modal
// dialog, start the search and then wait for the player to settle. An out-of-range value is
// clamped as soon as it is entered, so the order in which date and time are set can change the
// result.
auto fields(const SearchRequest& r) {
    return std::make_tuple(r.day, r.month, r.year, r.hour, r.minute, r.second);
}

// The dialog names its controls by their decimal ids. A miss is recorded as a failure, but the
// null pointer is still returned.
template <class T> T* control(const QWidget& dialog, int id) {
    T* found = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
}

class SearchDialogTest : public ::testing::Test {
protected:
    // A dialog on a track from first to last.
    void open(const CalendarTime& first, const CalendarTime& last) {
        // The range is dereferenced unchecked, so both times must be valid calendar times. Calling
        // this again replaces the dialog and with it both pickers.
        dialog = std::make_unique<CSearchDlg>(*SearchRange::between(first, last));
        date = control<QDateEdit>(*dialog, CSearchDlg::kDatePicker);
        time = control<QTimeEdit>(*dialog, CSearchDlg::kTimePicker);
    }

    std::unique_ptr<CSearchDlg> dialog;
    // Both pickers belong to the dialog and are valid only until the next open.
    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
};

} // namespace

TEST_F(SearchDialogTest, TrackOfOneDayKeepsBothPickersOnThatDay) {
    open(CalendarTime{2005, 7, 15, 12, 0, 0}, CalendarTime{2005, 7, 15, 18, 30, 0});
    EXPECT_EQ(date->date(), QDate(2005, 7, 15));
    EXPECT_EQ(time->time(), QTime(12, 0, 0));

    // With one day in the range, any other date falls back to it, and times are held between the
    // first and last picture.
    date->setDate(QDate(2005, 7, 16));
    EXPECT_EQ(date->date(), QDate(2005, 7, 15));
    time->setTime(QTime(11, 0, 0));
    EXPECT_EQ(time->time(), QTime(12, 0, 0));
    time->setTime(QTime(19, 0, 0));
    EXPECT_EQ(time->time(), QTime(18, 30, 0));

    // Stepping the hour down stops at the first picture's time.
    time->setTime(QTime(13, 0, 0));
    showActive(*dialog);
    time->setFocus();
    // Key presses step the current section, so the hour has to be chosen explicitly. From 13:00
    // the first press gives 12:00 and the second has nowhere lower to go.
    time->setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(time, Qt::Key_Down);
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->time(), QTime(12, 0, 0));
    dialog->accept();
    EXPECT_EQ(fields(dialog->request()), std::make_tuple(15, 7, 2005, 12, 0, 0));
}

TEST_F(SearchDialogTest, DateAndTimeCombineAndAreClampedToTheTrack) {
    // 15.07.2005 12:00:00 (summer) to 30.10.2005 08:30:00 (winter).
    struct Case {
        const char* name;
        QDate date;
        QTime time;
        std::tuple<int, int, int, int, int, int> selected;
    };
    // The first case shows that the time limit belongs to the first day alone: 07:00 is earlier
    // than the first picture's 12:00, yet on 16 July it is kept. One second outside the range, as
    // in the next two cases, is pulled back to the nearest end.
    for (const Case& c : {
             Case{"later date, earlier time", {2005, 7, 16}, {7, 0, 0}, {16, 7, 2005, 7, 0, 0}},
             Case{"first day before the first picture",
                  {2005, 7, 15},
                  {11, 59, 59},
                  {15, 7, 2005, 12, 0, 0}},
             Case{"last day after the last picture",
                  {2005, 10, 30},
                  {8, 30, 1},
                  {30, 10, 2005, 8, 30, 0}},
             Case{"winter moment", {2005, 10, 30}, {3, 15, 0}, {30, 10, 2005, 3, 15, 0}},
         }) {
        open(CalendarTime{2005, 7, 15, 12, 0, 0}, CalendarTime{2005, 10, 30, 8, 30, 0});
        // The date goes in first, so the time is judged on its final day.
        date->setDate(c.date);
        time->setTime(c.time);
        EXPECT_EQ(fields(dialog->request()), c.selected) << c.name;
        // The pickers show what was selected.
        const SearchRequest r = dialog->request();
        EXPECT_EQ(date->date(), QDate(r.year, r.month, r.day)) << c.name;
        EXPECT_EQ(time->time(), QTime(r.hour, r.minute, r.second)) << c.name;
    }
    // A time entered first is clamped on the first day before the date moves on.
    open(CalendarTime{2005, 7, 15, 12, 0, 0}, CalendarTime{2005, 10, 30, 8, 30, 0});
    // On 15 July 07:00 becomes 12:00 at once. Moving to 16 July does not bring the 07:00 back,
    // although it would be allowed there.
    time->setTime(QTime(7, 0, 0));
    date->setDate(QDate(2005, 7, 16));
    EXPECT_EQ(fields(dialog->request()), std::make_tuple(16, 7, 2005, 12, 0, 0));
}

TEST_F(SearchDialogTest, TrackWhoseClockWasSetBackOffersEveryRecordedMoment) {
    // The first picture's time is later than the last one's. The range runs from the earlier to
    // the later moment, so the dialog starts at 18 March 09:00 and reaches to 20 March 10:00.
    open(CalendarTime{2006, 3, 20, 10, 0, 0}, CalendarTime{2006, 3, 18, 9, 0, 0});
    EXPECT_EQ(fields(dialog->request()), std::make_tuple(18, 3, 2006, 9, 0, 0));
    date->setDate(QDate(2006, 3, 17));
    EXPECT_EQ(date->date(), QDate(2006, 3, 18));
    date->setDate(QDate(2006, 3, 21));
    EXPECT_EQ(date->date(), QDate(2006, 3, 20));
    date->setDate(QDate(2006, 3, 20));
    time->setTime(QTime(10, 0, 0));
    EXPECT_EQ(fields(dialog->request()), std::make_tuple(20, 3, 2006, 10, 0, 0));
}

// Typed as a user types, with the separators, in the locale's formats: every keystroke is
// kept, and the moment is clamped once a picker's value is entered.
TEST_F(SearchDialogTest, TypedDatesAndTimesAreKeptAndClampedOnceEntered) {
    struct Case {
        const char* locale;
        const char* date; // typed, or nullptr to leave the date as it is
        const char* time;
        std::tuple<int, int, int, int, int, int> selected;
    };
    // The track runs from 16.07.2005 07:59:50 to 18.07.2005 08:00:11.
    for (const Case& c : {
             Case{"de_DE", "17.07.2005", "06:30:09", {17, 7, 2005, 6, 30, 9}},
             Case{"de_DE", "18.07.2005", "08:00:30", {18, 7, 2005, 8, 0, 11}},
             Case{"de_DE", "18.07.2005", "09:00:00", {18, 7, 2005, 8, 0, 11}},
             Case{"de_DE", "19.07.2005", nullptr, {18, 7, 2005, 8, 0, 11}},
             Case{"de_DE", nullptr, "07:00:00", {16, 7, 2005, 7, 59, 50}},
             Case{"de_DE", "16.07.2005", "23:59:59", {16, 7, 2005, 23, 59, 59}},
             Case{"de_DE", "18.07.2005", "08:00:3", {18, 7, 2005, 8, 0, 3}}, // entered by Tab
             Case{"en_US", "7/17/2005", "2:15:00 PM", {17, 7, 2005, 14, 15, 0}},
             Case{"en_US", "7/17/2005", "12:05:00 AM", {17, 7, 2005, 0, 5, 0}},
             Case{"en_US", "7/18/2005", "8:00:30 AM", {18, 7, 2005, 8, 0, 11}},
             Case{"en_US", "7/19/2005", nullptr, {18, 7, 2005, 8, 0, 11}},
         }) {
        const QLocale before;
        // The locale is the default only while the dialog is built, which is when the pickers take
        // their formats. It is put back at once so that later cases and tests do not inherit it.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        open(CalendarTime{2005, 7, 16, 7, 59, 50}, CalendarTime{2005, 7, 18, 8, 0, 11});
        QLocale::setDefault(before);
        showActive(*dialog);
        const std::string what =
            std::string(c.locale) + " " + (c.date ? c.date : "-") + " " + (c.time ? c.time : "-");
        for (const auto& [picker, typed] :
             {std::pair<QDateTimeEdit*, const char*>{date, c.date}, {time, c.time}}) {
            if (typed != nullptr) {
                // Focus arrives as if by Tab, and the leftmost section is selected so that typing
                // starts there: the day in de_DE, the month in en_US.
                picker->setFocus(Qt::TabFocusReason);
                picker->setSelectedSection(picker->sectionAt(0));
                QTest::keyClicks(picker, QString::fromLatin1(typed));
            }
        }
        // Leaving the last picker enters it.
        QTest::keyClick(time, Qt::Key_Tab);
        EXPECT_EQ(fields(dialog->request()), c.selected) << what;
        dialog->accept();
        // Accepting must not alter a moment that has already been entered and clamped.
        EXPECT_EQ(fields(dialog->request()), c.selected) << what;
    }
}

TEST_F(SearchDialogTest, TrackOfOnePictureOffersExactlyThatMoment) {
    const CalendarTime only = CalendarTime{2000, 1, 1, 0, 0, 5};
    // Both ends of the range are the same moment, so neither picker can move at all.
    open(only, only);
    date->setDate(QDate(2000, 1, 2));
    time->setTime(QTime(23, 0, 0));
    EXPECT_EQ(date->date(), QDate(2000, 1, 1));
    EXPECT_EQ(time->time(), QTime(0, 0, 5));

    SearchRequest request;
    // Queued first, since runSearchDialog returns only when the dialog has closed.
    whenModal<CSearchDlg>([](CSearchDlg& d) { d.accept(); });
    ASSERT_TRUE(runSearchDialog(nullptr, only, only, request));
    EXPECT_EQ(fields(request), std::make_tuple(1, 1, 2000, 0, 0, 5));
}

TEST_F(SearchDialogTest, NoDialogWithoutACalendarTime) {
    SearchRequest request;
    // Month 13 and day 0 exist in no calendar, so no range can be formed and the call returns
    // false without opening anything.
    const CalendarTime broken = CalendarTime{2000, 13, 0, 0, 0, 0};
    EXPECT_FALSE(runSearchDialog(nullptr, broken, broken, request));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SearchDialogTest, TextsFollowTheLanguage) {
    const SearchRange range =
        *SearchRange::between(CalendarTime{2000, 1, 1, 0, 0, 0}, CalendarTime{2000, 1, 1, 0, 0, 0});
    struct Case {
        Language language;
        const char *title, *date, *time, *cancel;
    };
    for (const Case& c :
         {Case{Language::German, "Bildsuche", "Datum:", "Uhrzeit:", "Abbruch"},
          Case{Language::English, "Picture Search", "Date:", "Time:", "Cancel"},
          Case{Language::French, "Recherche d'image", "Date :", "Heure :", "Annuler"}}) {
        // The dialog is never shown; its texts and the positions of its controls have to be right
        // from construction.
        const CSearchDlg d(range, nullptr, c.language);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(control<QLabel>(d, CSearchDlg::kDateLabel)->text(), QString::fromUtf8(c.date));
        EXPECT_EQ(control<QLabel>(d, CSearchDlg::kTimeLabel)->text(), QString::fromUtf8(c.time));
        EXPECT_EQ(control<QPushButton>(d, CSearchDlg::kOk)->text(), QStringLiteral("Ok"));
        EXPECT_EQ(control<QPushButton>(d, CSearchDlg::kCancel)->text(),
                  QString::fromUtf8(c.cancel));
        // Checked in each language, because the labels differ in length.
        expectControlsFit(d);
    }
}

TEST_F(SearchDialogTest, KeyboardTabsThroughTheControlsEnterConfirmsEscapeCancels) {
    open(CalendarTime{2005, 7, 15, 12, 0, 0}, CalendarTime{2005, 7, 16, 12, 0, 0});
    showActive(*dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), date);
    // Tab steps through a picker's fields, then on to the next control.
    for (int id :
         {CSearchDlg::kTimePicker, CSearchDlg::kOk, CSearchDlg::kCancel, CSearchDlg::kDatePicker}) {
        const QWidget* from = QApplication::focusWidget();
        // Tab first walks through a picker's sections and may need several presses to leave it.
        // The limit of four ends the loop if the focus is stuck, and the check below then fails.
        for (int fields = 0; fields < 4 && QApplication::focusWidget() == from; ++fields) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::number(id));
    }

    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());

    // The same dialog is shown again after closing, so the earlier Accepted result has to be
    // replaced by Rejected.
    showActive(*dialog);
    QTest::keyClick(time, Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());

    // Enter on a focused Cancel cancels.
    showActive(*dialog);
    auto* cancel = dialog->findChild<QPushButton*>(QString::number(CSearchDlg::kCancel));
    // With Cancel focused, Return must press that button and not the one that confirms elsewhere.
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

TEST(SearchDialogPlacement, CentredOnItsOwner) {
    QWidget owner;
    owner.setGeometry(300, 200, 640, 480);
    const CalendarTime t = CalendarTime{2000, 1, 1, 0, 0, 0};
    const CSearchDlg d(*SearchRange::between(t, t), &owner);
    // One pixel of difference is allowed, since the centre of a rectangle with an even side is
    // rounded.
    EXPECT_LE((d.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 1);
}

// Through the engine: a track of six pictures of their own colours, 10 seconds apart from
// 04.03.1999 05:00:00.
class SearchThroughTheEngineTest : public EngineTest {
protected:
    // Indexed by picture position, so the colour on screen tells which picture is shown.
    static constexpr uint32_t kColours[6] = {0xFF0000, 0x00FF00, 0x0000FF,
                                             0xFFFF00, 0x00FFFF, 0xFF00FF};

    void SetUp() override {
        EngineTest::SetUp();
        std::vector<TrackPicture> pictures;
        for (uint32_t colour : kColours) {
            pictures.push_back({0, solidJpeg(colour, 32, 16)});
        }
        openAndShowFirst(writeTrack(6, pictures));
        // Drops the messages from opening the track, so that the tests see only what the search
        // causes.
        panel.clearMessages();
    }

    bool search(const std::function<void(CSearchDlg&)>& act) {
        // The action has to be waiting before requestSearch blocks in the modal loop. It must
        // close the dialog itself.
        whenModal<CSearchDlg>(act);
        return requestSearch(nullptr, player, 6, first, last);
    }

    // The colour in the middle of the video window, as 0xRRGGBB.
    uint32_t shownColour() const { return video.picture().colourAt(64, 32); }

    const CalendarTime first = CalendarTime{1999, 3, 4, 5, 0, 0};
    // Six pictures 10 seconds apart end 50 seconds after the first.
    const CalendarTime last = CalendarTime{1999, 3, 4, 5, 0, 50};
};

TEST_F(SearchThroughTheEngineTest, TargetLandsOnTheEarliestPictureAtOrAfterIt) {
    struct Case {
        QTime time;
        TrackPosition picture;
    };
    // Pictures 1 and 2 were taken at 05:00:10 and 05:00:20, so 05:00:15 leads to 2. An exact hit
    // on 05:00:30 gives 3, and 04:00:00 is clamped to the start and gives 0.
    for (const Case& c : {Case{{5, 0, 15}, 2}, Case{{5, 0, 30}, 3}, Case{{4, 0, 0}, 0}}) {
        // Cleared in each pass, or the previous search's done message would satisfy the wait
        // below.
        panel.clearMessages();
        ASSERT_TRUE(search([&](CSearchDlg& d) {
            control<QTimeEdit>(d, CSearchDlg::kTimePicker)->setTime(c.time);
            QTest::mouseClick(control<QPushButton>(d, CSearchDlg::kOk), Qt::LeftButton);
        }));
        ASSERT_TRUE(waitForMessage(UM_SEARCHDONE));
        EXPECT_EQ(waitIdle().index, c.picture) << c.time.toString().toStdString();
        const uint32_t shown = shownColour();
        const uint32_t expected = kColours[c.picture];
        // The channels are compared one by one with some tolerance, because JPEG does not keep
        // colours exactly.
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>(shown >> shift & 0xFF),
                        static_cast<int>(expected >> shift & 0xFF), 24)
                << c.time.toString().toStdString();
        }
    }
}

TEST_F(SearchThroughTheEngineTest, CancelLeavesTheEngineUntouched) {
    // Starts away from the time chosen below: 05:00:10 belongs to picture 1, so a search that ran
    // in spite of the cancel would show as a changed index.
    ASSERT_TRUE(player.gotoPicture(4));
    const PlayerStatus before = waitIdle();
    panel.clearMessages();
    EXPECT_FALSE(search([](CSearchDlg& d) {
        control<QTimeEdit>(d, CSearchDlg::kTimePicker)->setTime(QTime(5, 0, 10));
        QTest::keyClick(&d, Qt::Key_Escape);
    }));
    const PlayerStatus after = waitIdle();
    EXPECT_EQ(after.index, before.index);
    EXPECT_TRUE(panel.messages().empty());
}

TEST_F(SearchThroughTheEngineTest, NoDialogOnATrackWithoutPictures) {
    // With a count of 0 the call has to return before any dialog opens. No closing action is
    // queued, so a dialog would block here.
    EXPECT_FALSE(requestSearch(nullptr, player, 0, first, last));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(waitIdle().index, 0);
}
