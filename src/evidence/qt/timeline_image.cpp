/*
 * Renders a timeline into a PNG or SVG file. writeTimelineImage opens a QSaveFile and has
 * paintTimeline draw either on a QImage, which is then encoded into the file, or through an SVG
 * generator that writes to it. The commit comes last, so a failure before it leaves an older file
 * at the path unchanged.
 */
#include "evidence/qt/timeline_image.h"

#include "evidence/qt/gui_application.h"
#include "evidence/qt/timeline_painter.h"
#include "platform/qt/ansi_text.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>

namespace {

// The text line grows with the picture's height, within readable limits.
double lineFor(int height) {
    // A height of 320 gives a line of 20; below 192 it stays at 12 and above 448 at 28.
    return std::clamp(height / 16.0, 12.0, 28.0);
}

} // namespace

// Leaves format untouched when the ending is neither of the two.
bool timelineFormatOf(const std::string& path, TimelineFormat& format) {
    const QString name = QString::fromStdString(path);
    if (name.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        format = TimelineFormat::Png;
        return true;
    }
    if (name.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        format = TimelineFormat::Svg;
        return true;
    }
    return false;
}

bool writeTimelineImage(const std::string& path, TimelineFormat format, const TimelineModel& model,
                        const TimelineView& view, int width, int height, Language language,
                        std::string& reason) {
    const std::unique_ptr<QGuiApplication> application = ensureGuiApplication();
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString().toStdString();
        return false;
    }
    const QRectF area(0, 0, width, height);
    const TimelineStyle style{language, lineFor(height), true, std::nullopt};
    if (format == TimelineFormat::Png) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The block ends the painter before the image is read for encoding.
            QPainter painter(&image);
            paintTimeline(painter, area, model, view, style);
        }
        if (!image.save(&file, "PNG")) {
            reason = "the image cannot be encoded";
            file.cancelWriting();
            return false;
        }
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(width, height));
        svg.setViewBox(area);
        svg.setTitle(platform::qt::fromAnsi(lookupTextIn("tl-title", language)));
        QPainter painter;
        if (!painter.begin(&svg)) {
            reason = "the drawing cannot be started";
            file.cancelWriting();
            return false;
        }
        paintTimeline(painter, area, model, view, style);
        // Ending the painter makes the generator write its drawing out, which must happen before
        // the commit.
        painter.end();
    }
    if (!file.commit()) {
        reason = file.errorString().toStdString();
        return false;
    }
    return true;
}
