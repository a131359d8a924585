#include "app/print_page.h"

#include "export/print_layout.h"
#include "platform/qt/ansi_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QRect toQRect(const platform::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// Liberation Sans (a dependency of the package, so the page looks the same on every machine)
// of normal weight, whose line (ascent plus descent) is cellHeight device pixels high, as close
// as the font's own proportions allow.
QFont tableFont(int cellHeight, QPaintDevice* device) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(cellHeight);
    const int lineHeight = QFontMetrics(font, device).height();
    if (lineHeight > cellHeight) {
        font.setPixelSize(std::max(1, cellHeight * cellHeight / lineHeight));
    }
    return font;
}

// One line, vertically centred and left-aligned, clipped to the area.
void drawCellText(QPainter& painter, const platform::Rect& area, const std::string& text) {
    if (text.empty() || area.width() <= 0) {
        return;
    }
    painter.save();
    painter.setClipRect(toQRect(area));
    painter.drawText(toQRect(area), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     platform::qt::fromAnsi(text));
    painter.restore();
}

// A box outlined in black on its first and last rows and columns and filled white inside.
// The pen is cosmetic: one device pixel on a printer, the thinnest visible line in a PDF
// viewer at any zoom.
void drawBox(QPainter& painter, const platform::Rect& box) {
    if (box.width() < 1 || box.height() < 1) {
        return;
    }
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    // An aliased outline of a QRect covers one pixel more than its width and height.
    painter.drawRect(QRect(box.left, box.top, box.width() - 1, box.height() - 1));
}

} // namespace

bool paintPrintedPage(QPainter& painter, const QImage& picture, const PictureInfo& info,
                      Language language) {
    QPaintDevice* device = painter.device();
    if (device == nullptr) {
        return false;
    }
    const std::optional<PrintedPage> page = layoutPrintedPage(
        device->width(), device->height(), device->widthMM(), device->heightMM(), info, language);
    if (!page) {
        return false;
    }

    painter.save();
    // Nearest samples for the picture, and outlines exactly on the boxes' edge pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(toQRect(page->picture), picture);
    if (page->fontCellHeight > 0) {
        painter.setFont(tableFont(page->fontCellHeight, device));
    }
    for (const PrintedCell& cell : page->cells) {
        drawBox(painter, cell.box); // leaves the black pen for the texts
        if (page->fontCellHeight > 0) {
            drawCellText(painter, cell.labelArea, cell.label);
            drawCellText(painter, cell.valueArea, cell.value);
        }
    }
    painter.restore();
    return true;
}
