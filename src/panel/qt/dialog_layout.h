// Dialogs laid out in dialog units, as their tables give them: a horizontal unit is a quarter of
// the dialog font's average character width, a vertical unit an eighth of its height. Every
// size follows the font, so a dialog keeps its proportions at every font size and screen scale.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

// The dialogs' font: 8-point sans-serif (Liberation Sans where installed, else what the font
// configuration matches for sans-serif).
QFont dialogFont();

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    int x(int units) const;
    int y(int units) const;
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const;

private:
    int averageWidth_; // pixels
    int height_;       // pixels
};

// Gives a dialog the font and the fixed client size of its table; units come from that font.
DialogUnits layOutDialog(QWidget& dialog, int width, int height);

// Moves the dialog so that its centre is the centre of the owner's window (the dialog's own
// frame counted as Qt knows it). No owner, no move.
void centreOnOwner(QWidget& dialog, const QWidget* owner);
