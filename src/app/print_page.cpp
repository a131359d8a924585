#include "app/print_page.h"

#include "export/print_layout.h"
#include "platform/qt/text_conversion.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

QRect toQRect(const platform::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// A sans-serif font of normal weight whose line (ascent plus descent) is cellHeight device
// pixels high, as close as the font's own proportions allow.
QFont tableFont(int cellHeight, QPaintDevice* device) {
    QFont font(QStringLiteral("Sans Serif"));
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
                     platform::qt::fromWindows1252(text));
    painter.restore();
}

// A box outlined one pixel wide in black (on its first and last rows and columns) and filled
// white inside.
void drawBox(QPainter& painter, const platform::Rect& box) {
    const QRect outer = toQRect(box);
    painter.fillRect(outer, Qt::black);
    painter.fillRect(outer.adjusted(1, 1, -1, -1), Qt::white);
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(toQRect(page->picture), picture);
    painter.restore();

    painter.save();
    painter.setPen(Qt::black);
    if (page->fontCellHeight > 0) {
        painter.setFont(tableFont(page->fontCellHeight, device));
    }
    for (const PrintedCell& cell : page->cells) {
        drawBox(painter, cell.box);
        if (page->fontCellHeight > 0) {
            drawCellText(painter, cell.labelArea, cell.label);
            drawCellText(painter, cell.valueArea, cell.value);
        }
    }
    painter.restore();
    return true;
}
