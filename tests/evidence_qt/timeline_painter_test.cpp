// The timeline as painted, checked by its pixels at known places: a gap's shading, the
// markers of altered and unreadable pictures, the clock jump, the shown picture; and the
// same drawing as SVG.
#include "evidence/evidence_track.h"
#include "evidence/qt/timeline_image.h"
#include "evidence/qt/timeline_painter.h"

#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

constexpr const char* kPath = "timeline-painter.trk";
constexpr int64_t kSecond = 1000;

class TimelinePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes_ = evidence_test::anomalyTrack();
        platform::setMemoryFile(kPath, bytes_.data(), bytes_.size());
        reader_.setSalvage(true);
        ASSERT_TRUE(reader_.open(kPath));
        IndexRange range;
        range.to = 0x7FFFFFFF;
        ASSERT_TRUE(index_.build(reader_, range));
        model_ = TimelineModel(index_, findAnomalies(index_));
        view_ = TimelineView::whole(model_);
    }
    void TearDown() override {
        reader_.close();
        platform::setMemoryFile(kPath, nullptr, 0);
    }
    QImage paint(const TimelineStyle& style) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        paintTimeline(painter, area_, model_, view_, style);
        return image;
    }
    int xAt(int64_t secondsAfterStart) const {
        return static_cast<int>(layout().xOf(
            static_cast<double>(model_.startMs() + secondsAfterStart * kSecond), view_));
    }
    TimelineLayout layout() const { return timelineLayout(area_, model_, style_); }

    static constexpr int kWidth = 900;
    static constexpr int kHeight = 300;
    const QRectF area_{0, 0, kWidth, kHeight};
    const TimelineStyle style_{Language::English, 16, true, std::nullopt};
    testkit::Bytes bytes_;
    CLocalTrackAccessOrlo reader_;
    TrackIndex index_;
    TimelineModel model_;
    TimelineView view_;
};

QRgb rgb(const QColor& colour) {
    return colour.rgb();
}

TEST_F(TimelinePainterTest, GapsMarkersAndLinesSitWhereTheirPicturesAre) {
    TimelineStyle style = style_;
    style.shownPosition = 3;
    const QImage image = paint(style);
    const TimelineLayout l = layout();
    const PlotRect one = l.row(0);
    const PlotRect two = l.row(1);
    const int middleOne = static_cast<int>(one.top + one.height / 2);
    const int middleTwo = static_cast<int>(two.top + two.height / 2);

    // Camera 1 records nothing from 7 s to 40 s: shaded; its pictures before are drawn.
    EXPECT_EQ(image.pixel(xAt(30), middleOne), rgb(TimelineColours::gap));
    EXPECT_EQ(image.pixel(xAt(1), static_cast<int>(one.bottom()) - 2),
              rgb(TimelineColours::picture));
    // Camera 2's stretch after the clock went back to 20 s is shaded in its own row only.
    EXPECT_EQ(image.pixel(xAt(30), middleTwo), rgb(TimelineColours::gap));
    EXPECT_EQ(image.pixel(xAt(1), middleTwo), rgb(TimelineColours::rowBand));

    // The altered picture at 43 s and the unreadable one at 44 s: their colours, and a
    // marker on the row's top edge.
    EXPECT_EQ(image.pixel(xAt(43), static_cast<int>(two.bottom()) - 2),
              rgb(TimelineColours::altered));
    EXPECT_EQ(image.pixel(xAt(43), static_cast<int>(two.top) + 1), rgb(TimelineColours::altered));
    EXPECT_EQ(image.pixel(xAt(44), static_cast<int>(two.bottom()) - 2),
              rgb(TimelineColours::unreadable));
    EXPECT_EQ(image.pixel(xAt(44), static_cast<int>(two.top) + 1),
              rgb(TimelineColours::unreadable));

    // The clock jump lands at 20 s: a dashed line across both rows.
    const auto columnHas = [&](int x, const QColor& colour) {
        int found = 0;
        for (int y = static_cast<int>(l.plot.top); y < static_cast<int>(l.plot.bottom()); ++y) {
            for (int dx = -1; dx <= 1; ++dx) {
                found += image.pixel(x + dx, y) == rgb(colour) ? 1 : 0;
            }
        }
        return found;
    };
    EXPECT_GT(columnHas(xAt(20), TimelineColours::clockBack), 20);
    EXPECT_EQ(columnHas(xAt(10), TimelineColours::clockBack), 0);
    // The shown picture (position 3, at 3 s) is a line across the rows.
    EXPECT_GT(columnHas(xAt(3), TimelineColours::shown), static_cast<int>(l.plot.height) / 2);
}

TEST_F(TimelinePainterTest, UncheckedPicturesArePaleUntilTheirChecksumsCome) {
    TrackIndex headers;
    IndexRange range;
    range.to = 0x7FFFFFFF;
    ASSERT_TRUE(headers.build(reader_, range, {},
                              [&] { model_ = TimelineModel(headers, findAnomalies(headers)); }));
    const QImage image = paint(style_);
    const PlotRect two = layout().row(1);
    // 43 s is not known to be altered yet.
    EXPECT_EQ(image.pixel(xAt(43), static_cast<int>(two.bottom()) - 2),
              rgb(TimelineColours::unchecked));
}

TEST_F(TimelinePainterTest, ZoomedInColumnsStillLandOnTheirTimes) {
    // Four seconds around the altered picture: it is one bar among five seconds.
    view_ = {static_cast<double>(model_.startMs() + 41 * kSecond),
             static_cast<double>(model_.startMs() + 45 * kSecond + 500)};
    const QImage image = paint(style_);
    const PlotRect two = layout().row(1);
    EXPECT_EQ(image.pixel(xAt(43), static_cast<int>(two.bottom()) - 2),
              rgb(TimelineColours::altered));
    EXPECT_EQ(image.pixel(xAt(45), static_cast<int>(two.bottom()) - 2),
              rgb(TimelineColours::picture));
    EXPECT_EQ(image.pixel((xAt(43) + xAt(44)) / 2, static_cast<int>(two.bottom()) - 2),
              rgb(TimelineColours::rowBand));
}

TEST_F(TimelinePainterTest, WritesPngAndSvgFiles) {
    QTemporaryDir folder;
    const std::string png = folder.filePath(QStringLiteral("t.png")).toStdString();
    const std::string svg = folder.filePath(QStringLiteral("t.svg")).toStdString();
    TimelineFormat format;
    ASSERT_TRUE(timelineFormatOf(png, format));
    EXPECT_EQ(format, TimelineFormat::Png);
    ASSERT_TRUE(timelineFormatOf("T.SVG", format));
    EXPECT_EQ(format, TimelineFormat::Svg);
    EXPECT_FALSE(timelineFormatOf("t.pdf", format));

    std::string reason;
    ASSERT_TRUE(writeTimelineImage(png, TimelineFormat::Png, model_, view_, 640, 240,
                                   Language::German, reason))
        << reason;
    const QImage written(QString::fromStdString(png));
    EXPECT_EQ(written.size(), QSize(640, 240));
    ASSERT_TRUE(writeTimelineImage(svg, TimelineFormat::Svg, model_, view_, 640, 240,
                                   Language::French, reason))
        << reason;
    QFile file(QString::fromStdString(svg));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("Chronologie"));
    EXPECT_FALSE(writeTimelineImage(folder.filePath(QStringLiteral("no/such/t.png")).toStdString(),
                                    TimelineFormat::Png, model_, view_, 640, 240, Language::English,
                                    reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
