/*
 * Lays out a report record as an A4 PDF. writeReportPdf opens a QSaveFile, starts a QPdfWriter and
 * a painter on it and hands both to a PageWriter, whose y_ is the position that headings, rows and
 * the plot move down the page. The identity, camera and picture tables read the JSON record, while
 * the summary, the plot and the anomaly table use the other members of ReportContent. The painter
 * must end before the file is committed, because ending it completes the document.
 */
#include "evidence/qt/report_pdf.h"

#include "evidence/qt/gui_application.h"
#include "evidence/qt/timeline_painter.h"
#include "platform/qt/ansi_text.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

using json = RecordJson;

constexpr int kDpi = 300;
// Painter units per millimetre: 300 / 25.4 is about 11.8, so a 15 mm margin is about 177 units.
// This holds only while the writer's resolution is kDpi.
constexpr double kMm = kDpi / 25.4;

QString label(const char* key, Language language) {
    return platform::qt::fromAnsi(lookupTextIn(key, language));
}

// A JSON value as display text: strings as they are, null as "-".
QString text(const json& value) {
    if (value.is_null()) {
        return QStringLiteral("-");
    }
    // Strings are handled before dump, which would put them in quotes; a number such as 42 goes
    // through dump and comes out as 42.
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

const char* kindLabelKey(AnomalyKind kind) {
    // Indexed by the enum's value, so the keys must stand in the order of AnomalyKind. A kind
    // added without a key would leave a null pointer at the end of the array.
    static constexpr const char* kKeys[kAnomalyKinds] = {"rep-gap",       "rep-clockback",
                                                         "rep-duplicate", "rep-kunreadable",
                                                         "rep-kaltered",  "rep-kbeyond"};
    return kKeys[static_cast<int>(kind)];
}

// Draws pages top to bottom; a row that does not fit starts a new page with the footer.
class PageWriter {
public:
    // The painter must already be active on the writer, since the page size is read from its
    // viewport. Both are held by reference and have to outlive this object.
    PageWriter(QPdfWriter& writer, QPainter& painter, QString footer, Language language)
        : writer_(writer), painter_(painter), footer_(std::move(footer)), language_(language) {
        const QRect page = painter.viewport();
        // The usable area leaves 15 mm at the left, top and right and 20 mm at the bottom, where
        // the footer goes. On A4 that is 180 mm by 262 mm.
        area_ = QRectF(page).adjusted(15 * kMm, 15 * kMm, -15 * kMm, -20 * kMm);
        y_ = area_.top();
        drawFooter();
    }

    const QRectF& area() const { return area_; }
    double y() const { return y_; }
    void advance(double height) { y_ += height; }
    // Starts a new page when height does not fit below y.
    void reserve(double height) {
        // A block that ends exactly at the bottom edge still fits. Callers must read y() after
        // this call, because a new page moves it back to the top.
        if (y_ + height > area_.bottom()) {
            newPage();
        }
    }
    void newPage() {
        writer_.newPage();
        // Counted before drawFooter runs, so that the new page's footer shows its own number; page
        // 1 gets its footer from the constructor.
        ++page_;
        y_ = area_.top();
        drawFooter();
    }

    void setFont(double points, bool bold = false) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(points);
        font.setBold(bold);
        painter_.setFont(font);
        // Points to painter units, with 35 percent added for spacing: 8.5 pt gives 8.5 * 300 / 72
        // * 1.35, about 47.8 units or 4 mm. Later reserve and row calls measure with this value,
        // so the font has to be set before them.
        lineHeight_ = points * kDpi / 72.0 * 1.35;
    }
    double lineHeight() const { return lineHeight_; }

    void heading(const QString& title) {
        setFont(12, true);
        // Keeps a title together with what follows. At 12 pt a line is 67.5 units, so about 169
        // are reserved; the title uses 1.5 lines, about 101, and the rest holds one 8.5 pt row,
        // even a bold one with its rule.
        reserve(lineHeight_ * 2.5);
        y_ += lineHeight_ * 0.4;
        painter_.drawText(QRectF(area_.left(), y_, area_.width(), lineHeight_),
                          Qt::AlignLeft | Qt::AlignVCenter, title);
        y_ += lineHeight_ * 1.1;
        setFont(8.5);
    }

    // One row of cells at the given fractions of the width.
    void row(const std::vector<QString>& cells, const std::vector<double>& widths,
             bool bold = false, bool wrap = false) {
        // Set before measuring, because boundingRect uses the painter's current font. The widths
        // are fractions of the area, and there must be at least one for each cell.
        setFont(8.5, bold);
        double height = lineHeight_;
        if (wrap) {
            double x = area_.left();
            for (size_t i = 0; i < cells.size(); ++i) {
                // Same width as the box drawn below, including the 1.5 mm gap between columns, so
                // that the measured line breaks match the drawn ones. The height of 1e6 is just
                // room enough for any number of lines.
                const QRectF box(x, 0, widths[i] * area_.width() - 1.5 * kMm, 1e6);
                height = std::max(
                    height, painter_.boundingRect(box, Qt::TextWrapAnywhere, cells[i]).height());
                x += widths[i] * area_.width();
            }
        }
        // The full height is known before anything is drawn, so a wrapped row moves to the next
        // page as a whole instead of being split. y_ may change here, which is why the boxes are
        // built afterwards.
        reserve(height);
        double x = area_.left();
        for (size_t i = 0; i < cells.size(); ++i) {
            const QRectF box(x, y_, widths[i] * area_.width() - 1.5 * kMm, height);
            painter_.drawText(box, Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWrapAnywhere : 0),
                              cells[i]);
            x += widths[i] * area_.width();
        }
        y_ += height;
        // A bold row serves as a table head: a hairline goes under it and 0.8 mm of space follows.
        // That space is not part of the reserved height.
        if (bold) {
            painter_.setPen(QPen(Qt::black, 0));
            painter_.drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
            y_ += 0.8 * kMm;
        }
    }

private:
    void drawFooter() {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(7);
        // A page can turn in the middle of row or heading, after they set their font. The footer
        // therefore puts the old font back and bypasses setFont, which would also change
        // lineHeight_ under the caller.
        const QFont kept = painter_.font();
        painter_.setFont(font);
        const QRectF footer(area_.left(), area_.bottom() + 6 * kMm, area_.width(), 6 * kMm);
        painter_.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, footer_);
        painter_.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                          label("rep-page", language_).arg(page_));
        painter_.setFont(kept);
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QString footer_;
    Language language_;
    QRectF area_;
    double y_ = 0;
    double lineHeight_ = 0;
    int page_ = 1;
};

void identityTable(PageWriter& page, const json& r, Language language) {
    const std::vector<double> widths{0.3, 0.7};
    // Values wrap at any character, so a long path or hash without spaces continues on the next
    // line of its 70 percent column.
    auto add = [&](const char* key, const QString& value) {
        page.row({label(key, language), value}, widths, false, true);
    };
    const json& track = r["track"];
    add("rep-program",
        text(r["program"]["name"]) + QStringLiteral(" ") + text(r["program"]["version"]));
    add("rep-written", text(r["utcTime"]));
    add("rep-timezone", text(r["timeZone"]["name"]) + QStringLiteral(" (UTC") +
                            text(r["timeZone"]["utcOffset"]) + QStringLiteral(")"));
    // The case and the examiner are optional and get a row only when the record has them; the
    // other keys are read without a test and are expected to be there.
    if (r.contains("case")) {
        add("rep-case", text(r["case"]));
    }
    if (r.contains("examiner")) {
        add("rep-examiner", text(r["examiner"]));
    }
    add("rep-track", text(track["path"]));
    add("rep-size", text(track["size"]));
    page.row({QStringLiteral("SHA-256"), text(track["sha256"])}, widths, false, true);
    add("rep-form", text(track["form"]));
    // Slot size, slot count and, in brackets, the slots in the file: 4096, 100 and 90 read as 4096
    // × 100 (90).
    add("rep-slots", text(track["slotSize"]) + QStringLiteral(" \u00D7 ") +
                         text(track["slotCount"]) + QStringLiteral(" (") +
                         text(track["slotsInFile"]) + QStringLiteral(")"));
    add("rep-writeindex", text(track["writeIndex"]) + QStringLiteral(", ") +
                              label(track["wrapped"].get<bool>() ? "rep-yes" : "rep-no", language));
    add("rep-range",
        text(r["range"]["from"]) + QStringLiteral(" \u2013 ") + text(r["range"]["to"]));
    add("rep-firstlast",
        text(track["firstTime"]) + QStringLiteral("  /  ") + text(track["lastTime"]));
}

void summaryTable(PageWriter& page, const ReportSummary& s, Language language) {
    const std::vector<double> widths{0.3, 0.2, 0.3, 0.2};
    page.row({label("rep-pictures", language), QString::number(s.pictures),
              label("rep-intact", language), QString::number(s.intact)},
             widths);
    page.row({label("rep-altered", language), QString::number(s.altered),
              label("rep-unreadable", language), QString::number(s.unreadable)},
             widths);
    page.row({label("rep-beyond", language), QString::number(s.beyondFile), QString(), QString()},
             widths);
    // Two kinds share a row, so six kinds make three rows: 0 and 1, 2 and 3, 4 and 5. The number
    // of kinds must be even, because each pass also reads k + 1.
    for (int k = 0; k < kAnomalyKinds; k += 2) {
        page.row({label(kindLabelKey(static_cast<AnomalyKind>(k)), language),
                  QString::number(s.anomalies[k]),
                  label(kindLabelKey(static_cast<AnomalyKind>(k + 1)), language),
                  QString::number(s.anomalies[k + 1])},
                 widths);
    }
}

QString positionsText(const Anomaly& a) {
    QStringList parts;
    for (int64_t p : a.positions) {
        parts << QString::number(p);
    }
    // For BeyondFile the positions are joined by a dash and read as a range; for the other kinds
    // they are a list. Positions 5 and 9 become 5 – 9 in the first case and 5, 9 in the second.
    return parts.join(a.kind == AnomalyKind::BeyondFile ? QStringLiteral(" \u2013 ")
                                                        : QStringLiteral(", "));
}

} // namespace

bool writeReportPdf(const std::string& path, const ReportContent& content, std::string& reason,
                    Language language, const PdfProgress& progress) {
    // Declared first so that it is destroyed last, after the painter and writer that need it for
    // fonts.
    std::unique_ptr<QGuiApplication> application = ensureGuiApplication();
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString().toStdString();
        return false;
    }
    const json& r = content.report;
    {
        // The block makes the writer go away before commit. It writes into the QSaveFile, which
        // keeps the data apart from the target path until then, so every early return leaves an
        // existing file as it was.
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With no margins the painter's viewport is the whole sheet, and PageWriter sets the
        // margins itself. Page size, margins and resolution have to be set before the painter
        // begins.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(kDpi);
        writer.setTitle(label("rep-title", language) + QStringLiteral(" ") +
                        text(r["track"]["path"]));
        writer.setCreator(text(r["program"]["name"]) + QStringLiteral(" ") +
                          text(r["program"]["version"]));
        QPainter painter;
        if (!painter.begin(&writer)) {
            reason = "the PDF writer cannot start";
            file.cancelWriting();
            return false;
        }
        const QString footer = QStringLiteral("SHA-256 ") + text(r["track"]["sha256"]);
        PageWriter page(writer, painter, footer, language);
        page.setFont(16, true);
        painter.drawText(
            QRectF(page.area().left(), page.y(), page.area().width(), page.lineHeight()),
            Qt::AlignLeft | Qt::AlignVCenter, label("rep-title", language));
        page.advance(page.lineHeight() * 1.2);
        page.setFont(8.5);
        identityTable(page, r, language);
        page.heading(label("rep-summary", language));
        summaryTable(page, content.summary, language);

        page.heading(label("rep-cameras", language));
        const std::vector<double> cameraWidths{0.2, 0.2, 0.3, 0.3};
        page.row({label("camera", language), label("rep-count", language),
                  label("rep-first", language), label("rep-last", language)},
                 cameraWidths, true);
        for (const json& c : r["cameras"]) {
            page.row({text(c["camera"]), text(c["count"]), text(c["first"]), text(c["last"])},
                     cameraWidths);
        }

        page.heading(label("rep-timeline", language));
        // 55 mm is about 650 units. The plot is reserved as one block so that it is not cut by a
        // page end, and its text line is a fourteenth of that, about 46 units.
        const double plotHeight = 55 * kMm;
        page.reserve(plotHeight);
        const TimelineModel timeline(content.index, content.anomalies);
        // paintTimeline saves and restores the painter's state, so the font set through PageWriter
        // stays valid. No position is marked, since the report shows no single picture as current.
        paintTimeline(painter,
                      QRectF(page.area().left(), page.y(), page.area().width(), plotHeight),
                      timeline, TimelineView::whole(timeline),
                      {language, plotHeight / 14, true, std::nullopt});
        page.advance(plotHeight);

        page.heading(label("rep-anomalies", language));
        const std::vector<double> anomalyWidths{0.17, 0.25, 0.58};
        // Without anomalies a single cell over the full width says so, and the loop below has
        // nothing to draw.
        if (content.anomalies.empty()) {
            page.row({label("rep-noanomaly", language)}, {1.0});
        } else {
            page.row({label("rep-kind", language), label("rep-positions", language),
                      label("rep-text", language)},
                     anomalyWidths, true);
        }
        for (const Anomaly& a : content.anomalies) {
            page.row({label(kindLabelKey(a.kind), language), positionsText(a),
                      QString::fromStdString(a.text)},
                     anomalyWidths, false, true);
        }

        // The picture table starts on a page of its own.
        page.newPage();
        page.heading(label("rep-picturetable", language));
        const std::vector<double> widths{0.08, 0.07, 0.07, 0.2, 0.14, 0.11, 0.1, 0.1, 0.13};
        const std::vector<QString> titles{
            label("position", language),   label("rep-slot", language),
            label("camera", language),     label("rep-localtime", language),
            label("rep-utcms", language),  label("rep-kind", language),
            label("rep-stored", language), label("rep-computed", language),
            label("rep-state", language)};
        page.row(titles, widths, true);
        const json& pictures = r["pictures"];
        const auto total = static_cast<int64_t>(pictures.size());
        int64_t done = 0;
        for (const json& p : pictures) {
            // The same test as in reserve, made earlier so that the table head can be repeated. It
            // relies on lineHeight() matching the row about to be drawn, which holds because row
            // sets 8.5 pt for the head as well. A continued page takes roughly 63 pictures.
            if (page.y() + page.lineHeight() > page.area().bottom()) {
                page.newPage();
                page.row(titles, widths, true); // the headings again on every page
            }
            const std::string condition = p["condition"].get<std::string>();
            // Any condition other than intact or altered gets the unreadable label.
            const char* state = condition == "intact"    ? "rep-intact"
                                : condition == "altered" ? "rep-altered"
                                                         : "rep-unreadable";
            page.row({text(p["position"]), text(p["slot"]), text(p["camera"]), text(p["localTime"]),
                      text(p["utcMs"]), text(p["kind"]), text(p["storedChecksum"]),
                      text(p["computedChecksum"]), label(state, language)},
                     widths);
            // done counts every row, but the callback runs once in 512: 1300 pictures give calls
            // at 512 and 1024, and fewer than 512 give none. An empty callback is skipped.
            if (++done % 512 == 0 && progress && !progress(done, total)) {
                // Ended before the save is cancelled, because the writer still sends the end of
                // the document to the file.
                painter.end();
                file.cancelWriting();
                reason = "cancelled";
                return false;
            }
        }
        painter.end();
    }
    if (!file.commit()) {
        reason = file.errorString().toStdString();
        return false;
    }
    return true;
}
