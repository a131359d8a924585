// A date or time picker that keeps what is typed. The toolkit's picker moves on to the next
// field by itself once a field cannot take another digit, and a separator typed then (as in
// "08:00:30") would skip a further field; here it is taken as the separator it is. "p" in the
// AM/PM field stands for "PM" (the toolkit would wait for the "M" and otherwise lose the
// time). The picker has no limits of its own, which would drop keystrokes that pass through
// values outside them: the owner limits the value once it is entered, and hears of it through
// the picker's change signal (the picker does not track the keyboard): when the last field
// has been typed in full, on Enter, on arrow steps and when the focus leaves.
#pragma once

#include <QDateTimeEdit>
#include <QKeyEvent>

// What typing into the fields of a picker has done so far.
class FieldTyping {
public:
    // The key needs nothing more: a separator typed right after the picker moved on by itself,
    // or the rest of an AM/PM text that was completed.
    bool absorbs(const QKeyEvent& event);
    // After the picker took a key: what completes an AM/PM text begun by it (empty otherwise).
    QString amPmRest(const QDateTimeEdit& picker);
    // After the picker took a key that it showed in field fieldBefore: true when the value is
    // now complete (the last field typed in full).
    bool typed(QDateTimeEdit& picker, const QKeyEvent& event, int fieldBefore);

private:
    bool movedOn_ = false;
    QString completedRest_;
};

template <class Picker> class TypedPicker final : public Picker {
public:
    explicit TypedPicker(QWidget* parent) : Picker(parent) { this->setKeyboardTracking(false); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (typing_.absorbs(*event)) {
            event->accept();
            return;
        }
        const int fieldBefore = this->currentSectionIndex();
        Picker::keyPressEvent(event);
        for (const QChar letter : typing_.amPmRest(*this)) {
            QKeyEvent rest(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            Picker::keyPressEvent(&rest);
        }
        if (typing_.typed(*this, *event, fieldBefore)) {
            this->interpretText();
        }
    }

private:
    FieldTyping typing_;
};
