/*
 * Shows the keyboard shortcuts as a two-column grid with an OK button below. The rows come from
 * shortcuts(), each with its key name and a description looked up in the given language, so a
 * shortcut added to that list appears here without a change.
 */
#include "panel/qt/shortcuts_dialog.h"

#include "panel/qt/dialog_layout.h"
#include "panel/qt/panel_keys.h"
#include "platform/qt/ansi_text.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

CShortcutsDlg::CShortcutsDlg(QWidget* owner, Language language) : QDialog(owner) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(platform::qt::fromAnsi(lookupTextIn("key-title", language)));
    setFont(dialogFont());
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    int row = 0;
    for (const Shortcut& shortcut : shortcuts()) {
        auto* key = new QLabel(keyName(shortcut), this);
        // font() gives a copy, so the bold version has to be set on the label again.
        QFont bold = key->font();
        bold.setBold(true);
        key->setFont(bold);
        grid->addWidget(key, row, 0);
        grid->addWidget(
            new QLabel(
                platform::qt::fromAnsi(lookupTextIn(descriptionKey(shortcut), language)).trimmed(),
                this),
            row, 1);
        ++row;
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(platform::qt::fromAnsi(lookupTextIn("Ok", language)),
                                         QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // After the loop, row is the first free one; the buttons take it across both columns.
    grid->addWidget(buttons, row, 0, 1, 2);
    centreOnOwner(*this, owner);
}
