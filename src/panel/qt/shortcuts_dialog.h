// The keyboard shortcuts (F1, and the panel's menu): every key of both windows beside what it
// does, in the user's language; the keys are named by the toolkit in its loaded translation.
#pragma once

#include "text/text.h"

#include <QDialog>

class CShortcutsDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CShortcutsDlg(QWidget* owner, Language language = chosenLanguage());
};
