/*
 * Lets the user pick a local date and time and hands them to the player's search. requestSearch is
 * the way in: it runs the dialog through runSearchDialog and queues the search only after OK.
 * Inside the dialog the chosen moment is held in selected_, not in the pickers; combineDateTime
 * derives it from both and clamps it to the track's range, and showMoment writes a moment back.
 * While the pickers are set from code their signals are blocked, so that one does not trigger the
 * next.
 */
#include "panel/qt/search_dialog.h"

#include "engine/player.h"
#include "panel/qt/dialog_layout.h"
#include "panel/qt/typed_picker.h"
#include "platform/qt/ansi_text.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

QDate dateOf(const CalendarTime& t) {
    return {t.year, t.month, t.day};
}

QTime timeOf(const CalendarTime& t) {
    return {t.hour, t.minute, t.second};
}

// The control's id becomes the object name, by which the label can be found. The buddy must exist
// already, so the pickers are made before their labels.
QLabel* label(QWidget* parent, CSearchDlg::Control id, const char* key, Language language,
              const QRect& place, int gap, QWidget* buddy) {
    auto* text = new QLabel(platform::qt::fromAnsi(lookupTextIn(key, language)), parent);
    text->setObjectName(QString::number(id));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setGeometry(place);
    // Keeps the text off the picker beside it.
    text->setContentsMargins(0, 0, gap, 0);
    text->setBuddy(buddy);
    return text;
}

} // namespace

QString shortDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Without this check a format that already has four digits would grow to eight. "dd.MM.yy"
    // becomes "dd.MM.yyyy".
    if (!format.contains(QStringLiteral("yyyy"))) {
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    return format;
}

QString timeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Takes the zone with the blanks before it: "HH:mm:ss t" becomes "HH:mm:ss". The trim covers a
    // zone that stood in front.
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

CSearchDlg::CSearchDlg(const SearchRange& range, QWidget* owner, Language language)
    : QDialog(owner), range_(range), selected_(range.minimum()) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(platform::qt::fromAnsi(lookupTextIn("Suchen Dialog", language)));
    const DialogUnits units = layOutDialog(*this, 218, 53);

    date_ = new TypedPicker<QDateEdit>(this);
    date_->setObjectName(QString::number(kDatePicker));
    date_->setDisplayFormat(shortDateFormat(date_->locale()));
    date_->setCalendarPopup(false);
    date_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    date_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    date_->setGeometry(units.rect(44, 7, 56, 15));

    time_ = new TypedPicker<QTimeEdit>(this);
    time_->setObjectName(QString::number(kTimePicker));
    time_->setDisplayFormat(timeFormat(time_->locale()));
    time_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    time_->setGeometry(units.rect(145, 7, 65, 15));

    label(this, kDateLabel, "Datum:", language, units.rect(7, 7, 36, 15), units.x(2), date_);
    label(this, kTimeLabel, "Uhrzeit:", language, units.rect(109, 7, 36, 15), units.x(2), time_);

    auto* ok = new QPushButton(platform::qt::fromAnsi(lookupTextIn("Ok", language)), this);
    ok->setObjectName(QString::number(kOk));
    ok->setDefault(true);
    ok->setGeometry(units.rect(109, 32, 50, 14));
    auto* cancel = new QPushButton(platform::qt::fromAnsi(lookupTextIn("Abbruch", language)), this);
    cancel->setObjectName(QString::number(kCancel));
    // Enter on a focused Cancel cancels; anywhere else it confirms.
    cancel->setAutoDefault(true);
    cancel->setGeometry(units.rect(160, 32, 50, 14));

    setTabOrder(date_, time_);
    setTabOrder(time_, ok);
    setTabOrder(ok, cancel);
    date_->setFocus();

    // Agrees with selected_, which also starts at the minimum, so OK without any change searches
    // for the start of the range.
    showMoment(range.minimum());
    connect(date_, &QDateEdit::dateChanged, this, &CSearchDlg::combineDateTime);
    connect(time_, &QTimeEdit::timeChanged, this, &CSearchDlg::combineDateTime);
    connect(ok, &QPushButton::clicked, this, &CSearchDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSearchDlg::reject);
    centreOnOwner(*this, owner);
}

// The engine's request starts with day, month, year, while CalendarTime starts with the year; the
// fields are placed by position, so the order matters.
SearchRequest CSearchDlg::request() const {
    const CalendarTime t = localTimeOfMoment(selected_);
    return {t.day, t.month, t.year, t.hour, t.minute, t.second};
}

// The limit applies to date and time together, because a time of day can lie outside the range on
// the first day and inside it on the next.
void CSearchDlg::combineDateTime() {
    const QDate date = date_->date();
    const QTime time = time_->time();
    const CalendarTime day{date.year(), date.month(), date.day()};
    const CalendarTime timeOfDay{0, 0, 0, time.hour(), time.minute(), time.second()};
    const CombinedMoment combined = ::combineDateTime(range_, day, timeOfDay);
    selected_ = combined.moment;
    if (combined.clamped) {
        showMoment(combined.moment);
    }
}

void CSearchDlg::accept() {
    // Text still being typed counts as entered.
    {
        // Both fields must be read before they are combined. Say the range ends on the 2nd at
        // 12:00, the pickers hold the 1st at 15:00, and the 2nd and 11:00 are typed: a signal from
        // the date alone would combine the 2nd with 15:00, clamp it to 12:00 and overwrite the
        // typed time.
        const QSignalBlocker dateBlocker(date_);
        const QSignalBlocker timeBlocker(time_);
        date_->interpretText();
        time_->interpretText();
    }
    combineDateTime();
    QDialog::accept();
}

// Sets both pickers without their signals; otherwise the new date would be combined with the old
// time halfway through.
void CSearchDlg::showMoment(int64_t moment) {
    const CalendarTime t = localTimeOfMoment(moment);
    const QSignalBlocker dateBlocker(date_);
    const QSignalBlocker timeBlocker(time_);
    date_->setDate(dateOf(t));
    time_->setTime(timeOf(t));
}

bool runSearchDialog(QWidget* owner, const CalendarTime& firstPicture,
                     const CalendarTime& lastPicture, SearchRequest& request) {
    // No range can be formed from unusable picture times, and then the dialog is not shown. The
    // caller's request is written only on OK.
    const std::optional<SearchRange> range = SearchRange::between(firstPicture, lastPicture);
    if (!range) {
        return false;
    }
    CSearchDlg dialog(*range, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    request = dialog.request();
    return true;
}

bool requestSearch(QWidget* owner, CPlayer& player, int pictureCount,
                   const CalendarTime& firstPicture, const CalendarTime& lastPicture) {
    SearchRequest request;
    // The order counts: the picture count is tested first, so an empty track does not bring up the
    // dialog.
    if (pictureCount <= 0 || !runSearchDialog(owner, firstPicture, lastPicture, request)) {
        return false;
    }
    return player.searchTime(request);
}
