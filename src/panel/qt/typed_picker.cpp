/*
 * Works out, key by key, what typing into a date or time picker has completed. For each key the
 * caller first asks absorbs, then lets the picker take the key, then calls amPmRest and last
 * typed. The two members carry the effect of one key over to the absorbs call for the next, so
 * this order matters.
 */
#include "panel/qt/typed_picker.h"

namespace {

bool isSeparator(const QString& text) {
    // The isPrint test keeps out control characters such as those of Tab and Enter, which must
    // still reach the picker.
    return text.size() == 1 && !text[0].isLetterOrNumber() && text[0].isPrint();
}

bool isAmPmText(const QDateTimeEdit& picker, const QString& text) {
    const QLocale locale = picker.locale();
    return text.compare(locale.amText(), Qt::CaseInsensitive) == 0 ||
           text.compare(locale.pmText(), Qt::CaseInsensitive) == 0;
}

// The last field holds what makes it complete (the formats have four-digit years).
bool fieldFull(const QDateTimeEdit& picker, QDateTimeEdit::Section field) {
    const QString text = picker.sectionText(field).trimmed();
    switch (field) {
    case QDateTimeEdit::AmPmSection:
        return isAmPmText(picker, text);
    case QDateTimeEdit::YearSection:
        return text.size() >= 4;
    default:
        return text.size() >= 2;
    }
}

} // namespace

bool FieldTyping::absorbs(const QKeyEvent& event) {
    // After "p" was completed to "PM" the rest is "M", so a typed "m" is dropped and the rest
    // becomes empty. A key that does not match clears the rest.
    const bool rest = !completedRest_.isEmpty() &&
                      event.text().compare(completedRest_.left(1), Qt::CaseInsensitive) == 0;
    const bool absorbed = rest || (movedOn_ && isSeparator(event.text()));
    // Once only: a second separator moves on as the toolkit does.
    completedRest_ = rest ? completedRest_.mid(1) : QString();
    movedOn_ = false;
    return absorbed;
}

QString FieldTyping::amPmRest(const QDateTimeEdit& picker) {
    completedRest_.clear();
    if (picker.currentSection() != QDateTimeEdit::AmPmSection) {
        return {};
    }
    const QString begun = picker.sectionText(QDateTimeEdit::AmPmSection).trimmed();
    const QLocale locale = picker.locale();
    for (const QString& full : {locale.amText(), locale.pmText()}) {
        // An empty field would match either text, and a full one needs nothing more. With "PM" as
        // the text, "p" leaves "M".
        if (!begun.isEmpty() && begun.size() < full.size() &&
            full.startsWith(begun, Qt::CaseInsensitive)) {
            completedRest_ = full.mid(begun.size());
            return completedRest_;
        }
    }
    return {};
}

bool FieldTyping::typed(QDateTimeEdit& picker, const QKeyEvent& event, int fieldBefore) {
    const QString text = event.text();
    const bool entered = text.size() == 1 && text[0].isLetterOrNumber();
    const int field = picker.currentSectionIndex();
    movedOn_ = entered && field != fieldBefore;
    if (movedOn_) {
        // What is typed next replaces the field (the toolkit leaves AM/PM unselected).
        picker.setSelectedSection(picker.currentSection());
    }
    const int lastField = picker.sectionCount() - 1;
    // The field must have been the last one before the key as well: a digit that fills the minutes
    // and moves on to the seconds does not complete the value.
    return entered && fieldBefore == lastField && field == lastField &&
           fieldFull(picker, picker.currentSection());
}
