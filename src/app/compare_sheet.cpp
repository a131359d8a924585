/*
 * Lays out the tiles of a comparison as one image and hands it to a file writer or a printer. The
 * texts are made separately: describePicture gives a tile's parts in a fixed order, sheetLines
 * folds them into lines, and composeCompareSheet paints those lines below each picture. Cell size
 * and line count are settled over all tiles before anything is painted, because the sheet's size
 * depends on them. Output then works on the finished image alone and needs no tiles.
 */
#include "app/compare_sheet.h"

#include "base/time_stamp.h"
#include "export/export_choice.h"
#include "export/export_files.h"
#include "platform/qt/ansi_text.h"
#include "text/text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 576;
constexpr int kMargin = 8;
constexpr int kFontPixels = 16;

// The size is set in pixels, not points, so that the text keeps its proportion to the margins and
// pictures, which are counted in pixels too.
QFont sheetFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kFontPixels);
    return font;
}

} // namespace

QImage composeCompareSheet(const std::vector<SheetTile>& tiles, const QString& heading,
                           QSize minimumCell, int minimumLines) {
    int cellWidth = minimumCell.width();
    int cellHeight = minimumCell.height();
    int lines = minimumLines;
    // Width and height grow independently: pictures of 704 x 288 and 352 x 576 give cells of 704 x
    // 576.
    for (const SheetTile& tile : tiles) {
        if (tile.picture) {
            cellWidth = std::max(cellWidth, tile.picture->width());
            cellHeight = std::max(cellHeight, tile.picture->height());
        }
        lines = std::max(lines, static_cast<int>(tile.lines.size()));
    }
    // A default QSize is -1 x -1, so without any picture or minimum the cell is still not positive
    // here, and the sheet would have no usable size.
    if (cellWidth <= 0 || cellHeight <= 0) {
        cellWidth = kDefaultWidth;
        cellHeight = kDefaultHeight;
    }
    const QFont font = sheetFont();
    const int lineHeight = QFontMetrics(font).lineSpacing();
    // The grid ends at 2 x 2, so callers pass at most four tiles; a fifth would be placed in a
    // third row, below the sheet.
    const int columns = tiles.size() > 1 ? 2 : 1;
    const int rows = tiles.size() > 2 ? 2 : 1;
    const int cellTotalWidth = cellWidth + 2 * kMargin;
    // The three margins lie above the picture, between picture and text, and below the text. The
    // drawing code below uses the same distances, so both must change together.
    const int cellTotalHeight = cellHeight + lines * lineHeight + 3 * kMargin;
    const int headingHeight = lineHeight + 2 * kMargin;

    QImage sheet(columns * cellTotalWidth, headingHeight + rows * cellTotalHeight,
                 QImage::Format_RGB888);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(kMargin, kMargin, sheet.width() - 2 * kMargin, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, heading);
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Tiles fill the grid row by row: index 2 goes to column 0 of row 1, index 3 to column 1
        // of row 1.
        const int left = static_cast<int>(i % 2) * cellTotalWidth + kMargin;
        const int top = headingHeight + static_cast<int>(i / 2) * cellTotalHeight + kMargin;
        const QRect cell(left, top, cellWidth, cellHeight);
        // The whole cell is blackened first, so a tile without a picture stays black and a smaller
        // picture gets a black border: 352 pixels in a cell of 720 leave 184 on either side.
        painter.fillRect(cell, Qt::black);
        if (const std::optional<QImage>& picture = tiles[i].picture) {
            painter.drawImage(left + (cellWidth - picture->width()) / 2,
                              top + (cellHeight - picture->height()) / 2, *picture);
        }
        for (int line = 0; line < tiles[i].lines.size(); ++line) {
            painter.drawText(
                QRect(left, top + cellHeight + kMargin + line * lineHeight, cellWidth, lineHeight),
                Qt::AlignLeft | Qt::AlignVCenter, tiles[i].lines[line]);
        }
    }
    return sheet;
}

std::string masterTimeAnsi(int64_t masterMs) {
    const CalendarTime t = TimeStamp(masterMs * 1000).toLocal();
    return formatDate(t.day, t.month, t.year) + " " + formatTime(t.hour, t.minute, t.second) +
           formatMilliseconds(t.millisecond);
}

std::string masterTimeHeading(int64_t masterMs) {
    return std::string(lookupText("cmp-master")) + " " + masterTimeAnsi(masterMs);
}

QStringList describePicture(const QString& fileName, const PictureInfo& info,
                            std::optional<int64_t> differenceMs) {
    // sheetLines splits this list by index: file name, camera and time must stay the first three
    // entries, and whatever is optional must come after them.
    QStringList parts{fileName};
    parts << platform::qt::fromAnsi(info.camera)
          << platform::qt::fromAnsi(info.date) + QLatin1Char(' ') +
                 platform::qt::fromAnsi(info.time) + platform::qt::fromAnsi(info.milliseconds);
    if (differenceMs) {
        parts << QStringLiteral("(%1 ms)").arg(*differenceMs);
    }
    // A picture whose data no longer matches the recorder's checksum says so, as the main
    // window's display does; a damaged one is never passed off as sound.
    if (info.modified != 0) {
        parts << platform::qt::fromAnsi(lookupText("modified"));
    }
    if (info.damage != PictureDamage::None) {
        parts << platform::qt::fromAnsi(lookupText("damaged"));
    }
    return parts;
}

QStringList sheetLines(const QStringList& description, int32_t position, int64_t offsetMs) {
    // mid copes with a shorter list, so a description of the file name alone gives two lines. One
    // with five entries gives four: the three first, then position and offset with entries four
    // and five appended.
    QStringList lines = description.mid(0, 3);
    lines << platform::qt::fromAnsi(lookupText("position")) + QLatin1Char(' ') +
                 QString::number(position) + QStringLiteral("   ") + offsetText(offsetMs);
    if (description.size() > 3) {
        lines.back() += QStringLiteral("   ") + description.mid(3).join(QStringLiteral("   "));
    }
    return lines;
}

QString offsetText(int64_t offsetMs) {
    return platform::qt::fromAnsi(lookupText("cmp-offset")) + QLatin1Char(' ') +
           QString::number(offsetMs) + QStringLiteral(" ms");
}

bool writeCompareSheet(const QImage& sheet, const std::string& path) {
    // Every format other than JPEG ends up as a bitmap.
    if (exportFormatForPath(path) == PictureFormat::Jpeg) {
        const QImage rgb = sheet.convertToFormat(QImage::Format_RGB888);
        // The writer takes unpadded rows.
        const size_t rowBytes = static_cast<size_t>(rgb.width()) * 3;
        std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(rgb.height()));
        // QImage pads each row to a multiple of 4 bytes, so the rows are copied one at a time: at
        // a width of 721 a row has 2163 bytes of pixels but takes 2164 in the image.
        for (int y = 0; y < rgb.height(); ++y) {
            std::copy_n(rgb.constScanLine(y), rowBytes, rows.data() + rowBytes * y);
        }
        return writeJpegFile(path, 100, rows.data(), rgb.width(), rgb.height());
    }
    // Bitmaps store blue-green-red rows bottom row first, each padded to 4 bytes as a QImage's.
    const QImage bgr = sheet.convertToFormat(QImage::Format_BGR888).mirrored(false, true);
    return writeBmpFile(path, bgr.constBits(), bgr.width(), bgr.height());
}

bool printCompareSheet(QPrinter& printer, const QImage& sheet) {
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer)) {
        return false;
    }
    const QRect page = painter.viewport();
    QSize size = sheet.size();
    // Scales up as well as down until one side fits: a sheet of 800 x 400 on a page of 1000 x 1000
    // becomes 1000 x 500 and starts 250 below the top.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(page.left() + (page.width() - size.width()) / 2,
                            page.top() + (page.height() - size.height()) / 2, size.width(),
                            size.height()),
                      sheet);
    // Ended here and not by the destructor, so that the result reaches the caller.
    return painter.end();
}
