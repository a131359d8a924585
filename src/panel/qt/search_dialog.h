// The date and time search: a small modal dialog with a date picker and a time picker, both
// limited to the period that the open track covers, and the panel's sequence that hands the
// chosen local date and time to the playback engine.
#pragma once

#include "base/time_stamp.h"
#include "engine/player_command.h"
#include "text/text.h"
#include "track/search_range.h"

#include <QDialog>

class CPlayer;
class QDateEdit;
class QLocale;
class QLabel;
class QPushButton;
class QTimeEdit;

class CSearchDlg : public QDialog {
    Q_OBJECT

public:
    // Control ids of the dialog's table, which are also the controls' object names.
    enum Control {
        kOk = 1,
        kCancel = 2,
        kDatePicker = 1000,
        kTimePicker = 1001,
        kDateLabel = 1002,
        kTimeLabel = 1003,
    };

    // Both pickers start at the range's minimum. Texts come from the text table in the given
    // language; the pickers' formats from the default locale.
    explicit CSearchDlg(const SearchRange& range, QWidget* owner = nullptr,
                        Language language = chosenLanguage());

    // The chosen moment, seconds since 1970-01-01 UTC, always inside the range.
    int64_t selected() const { return selected_; }
    // The local date and time of the chosen moment, for the engine's search.
    SearchRequest request() const;

    // Combines the pickers' date and time of day into the chosen moment. A combination outside
    // the range becomes the nearer end, and the pickers show it. Runs whenever a picker's value
    // is entered (never while a field is being typed).
    void combineDateTime();

    // OK: combines once more, then closes.
    void accept() override;

private:
    void showMoment(int64_t moment);

    SearchRange range_;
    int64_t selected_;
    QDateEdit* date_;
    QTimeEdit* time_;
};

// The pickers' formats: the locale's short date with four-digit years (a track can span the
// turn of a century), and its time with seconds and without the zone's name.
QString shortDateFormat(const QLocale& locale);
QString timeFormat(const QLocale& locale);

// Shows the search dialog for a track whose first and last pictures carry these local times;
// true, with the chosen local date and time, when the user confirmed. False without showing
// anything when neither time is a calendar time.
bool runSearchDialog(QWidget* owner, const CalendarTime& firstPicture,
                     const CalendarTime& lastPicture, SearchRequest& request);

// The panel's search command: nothing when the track holds no picture; otherwise the dialog,
// and on OK the search in the engine. True when a search was queued.
bool requestSearch(QWidget* owner, CPlayer& player, int pictureCount,
                   const CalendarTime& firstPicture, const CalendarTime& lastPicture);
