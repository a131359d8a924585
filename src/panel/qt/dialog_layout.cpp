/*
 * Converts dialog units to pixels from one font's metrics, and sizes and places dialogs.
 * layOutDialog() sets the font before measuring it and returns the units, so a caller can place
 * controls on the scale used for the dialog's size.
 */
#include "panel/qt/dialog_layout.h"

#include <QFontMetrics>
#include <QWidget>

QFont dialogFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the 52 letters, rounded, as the dialog units of the dialog tables
    // were measured.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, so adding 1 before halving rounds it: 338 pixels
    // give 13, then 14 / 2 = 7.
    averageWidth_ = (letters / 26 + 1) / 2;
    height_ = metrics.height();
}

int DialogUnits::x(int units) const {
    // Adding half the divisor rounds to the nearest pixel: 7 units at an average width of 6 give
    // 44 / 4 = 11.
    return (units * averageWidth_ + 2) / 4;
}

int DialogUnits::y(int units) const {
    return (units * height_ + 4) / 8;
}

QRect DialogUnits::rect(int left, int top, int width, int height) const {
    // Both edges are converted, so neighbouring controls neither overlap nor leave gaps.
    const QPoint topLeft(x(left), y(top));
    // A QRect built from two points includes the second one, hence the minus 1.
    return {topLeft, QPoint(x(left + width) - 1, y(top + height) - 1)};
}

QSize DialogUnits::size(int width, int height) const {
    return {x(width), y(height)};
}

DialogUnits layOutDialog(QWidget& dialog, int width, int height) {
    dialog.setFont(dialogFont());
    const DialogUnits units(dialog.font());
    dialog.setFixedSize(units.size(width, height));
    return units;
}

void centreOnOwner(QWidget& dialog, const QWidget* owner) {
    if (owner == nullptr) {
        return;
    }
    const QRect frame = owner->window()->frameGeometry();
    QRect placed = dialog.frameGeometry();
    placed.moveCenter(frame.center());
    dialog.move(placed.topLeft());
}
