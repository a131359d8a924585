/*
 * Computes the geometry and texts of a printed picture page without drawing anything. The physical
 * size of the printable area turns the fixed square into device pixels; picture, row height and
 * table cells then follow from that square, and the record's text fields are copied into strings.
 */
#include "export/print_layout.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// A field of the record up to its NUL, never beyond the field.
template <size_t N> std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

PrintedCell cell(int left, int top, int right, int bottom, std::string label, std::string value) {
    PrintedCell c;
    c.box = {left, top, right, bottom};
    c.labelArea = {left + 4, top, right, bottom};
    c.valueArea = {left + (right - left) / 2, top, right, bottom};
    c.label = std::move(label);
    c.value = std::move(value);
    return c;
}

} // namespace

std::optional<PrintedPage> layoutPrintedPage(int width, int height, int widthMm, int heightMm,
                                             const PictureInfo& info, Language language) {
    if (width <= 0 || height <= 0 || widthMm <= 0 || heightMm <= 0) {
        return std::nullopt;
    }
    PrintedPage page;
    // 1000 pixels over 200 mm give 1000 * 130 / 200 = 650; the product is formed in 64 bits so
    // that it cannot overflow.
    const int squareWidth = static_cast<int>(int64_t{width} * kPrintedSquareMm / widthMm);
    const int squareHeight = static_cast<int>(int64_t{height} * kPrintedSquareMm / heightMm);
    page.square = {width / 2 - squareWidth / 2, height / 2 - squareHeight / 2,
                   width / 2 + squareWidth / 2, height / 2 + squareHeight / 2};

    const int d = page.square.height();
    // One twelfth of the lower quarter: a square 650 high gives 162.5 / 12, cut to 13, and a font
    // height of 11.
    page.rowHeight = static_cast<int>((d - d * 0.75) * 0.0833333333333333);
    page.fontCellHeight = static_cast<int>(page.rowHeight * 0.9);
    const int h = page.rowHeight;
    page.picture = {page.square.left, page.square.top, page.square.right,
                    page.square.top + 3 * d / 4};

    const int l = page.picture.left;
    const int m = l + (page.picture.right - l) / 2;
    const int b = page.picture.bottom;
    const int t = (m - l) / 3;
    // The modified mark gets about a third of the right half: for l = 175 and m = 500, t is 108
    // and the mark spans 717 to 825.
    const int infoRight = 2 * m - l - t;
    const auto text = [language](TextKey key) { return std::string(lookupTextIn(key, language)); };

    page.cells[0] = cell(l, b, m, b + h, text("Seriennummer:"), fieldText(info.serialNumber));
    page.cells[1] = cell(m, b, 2 * m - l, b + h, text("Kamera:"), fieldText(info.camera));
    page.cells[2] = cell(l, b + h, m, b + 2 * h, text("Datum:"), fieldText(info.date));
    page.cells[3] = cell(m, b + h, 2 * m - l, b + 2 * h, text("Uhrzeit:"),
                         fieldText(info.time) + fieldText(info.milliseconds));
    // The info text is part of the label, so it may use nearly the full box instead of its right
    // half.
    page.cells[4] =
        cell(l, b + 2 * h, infoRight, b + 3 * h, text("Info:") + " " + fieldText(info.info), {});
    page.cells[5] = cell(infoRight, b + 2 * h, infoRight + (m - l) - 2 * t - 1, b + 3 * h,
                         info.modified != 0 ? text("modified") : std::string(), {});
    return page;
}
