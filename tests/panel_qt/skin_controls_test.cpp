// The skinned button, latch button and slider as widgets: mouse presses on their pixels, the
// posted notices, the images they paint and how often they paint.
#include "panel/qt/skin_button.h"
#include "panel/qt/skin_qimage.h"
#include "panel/qt/skin_slider.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <vector>

namespace {

// These are bitmap numbers, given both to create() and to skinBitmap(). The expected positions
// below follow from the track widths: the thumb's centre travels from 11 to width - 11, so from 11
// to 56 on 67 pixels and from 11 to 94 on 105.
constexpr int kThumb = 134;
constexpr int kScaleTrack = 177; // 67 x 18
constexpr int kDelayTrack = 175; // 105 x 18

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    // Returning false lets the event go on to the widget, so counting does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A parent with a striped backdrop and one slider on it, recording what the slider posts.
struct SliderBench {
    // The parent owns the slider and deletes it. The connection below captures this, so a bench
    // has to stay where it was built.
    explicit SliderBench(int track) : backdrop(200, 60, QImage::Format_BGR888) {
        for (int y = 0; y < backdrop.height(); ++y) {
            for (int x = 0; x < backdrop.width(); ++x) {
                // 7 and 11 are odd, so no two of the 200 columns share a red value and no two of
                // the 60 rows a green one. A backdrop piece cut from the wrong place therefore
                // cannot look right.
                backdrop.setPixelColor(x, y, QColor((x * 7) % 256, (y * 11) % 256, 90));
            }
        }
        parent.resize(backdrop.size());
        slider = new CSkinSlider(&parent, ControlId::ScaleSlider);
        EXPECT_TRUE(slider->create(10, 20, track, kThumb, &backdrop));
        QObject::connect(slider, &CSkinSlider::noticed, [this](ControlId id, SliderNotice notice) {
            EXPECT_EQ(id, ControlId::ScaleSlider);
            notices.push_back(notice);
        });
        parent.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    // Delivers the posted notices and returns them.
    std::vector<SliderNotice> take() {
        QApplication::processEvents();
        // Leaves the list empty, so each call returns only the notices since the one before.
        return std::exchange(notices, {});
    }
    // The x is counted from the slider's left edge, not the parent's; 9 is the middle of the 18
    // pixel high tracks.
    void press(int x) { QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, 9)); }
    void move(int x) { QTest::mouseMove(slider, QPoint(x, 9)); }
    void release(int x) { QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, 9)); }

    QWidget parent;
    QImage backdrop;
    CSkinSlider* slider = nullptr;
    std::vector<SliderNotice> notices;
};

using N = SliderNotice;

TEST(SkinSliderWidget, FourValuesOnSixtySevenPixelsRestOnTheirPixels) {
    SliderBench bench(kScaleTrack);
    bench.slider->setRange(0, 3);
    ASSERT_EQ(bench.slider->width(), 67);
    struct Case {
        int pressX, centre, value;
    };
    // 15 pixels a step from 11: a press anywhere snaps to the nearest resting pixel, and the
    // ends clamp to the thumb's travel.
    for (const Case& c : {Case{0, 11, 0}, Case{20, 26, 1}, Case{33, 26, 1}, Case{34, 41, 2},
                          Case{50, 56, 3}, Case{66, 56, 3}}) {
        // 33 lies 22 pixels past 11, and 22 / 15 = 1.47 rounds to value 1, centre 26; 34 gives 23
        // / 15 = 1.53, value 2, centre 41.
        bench.press(c.pressX);
        bench.release(c.pressX);
        // Drops the notices of these clicks, so the list checked after the drag holds the drag
        // alone.
        bench.take();
        EXPECT_EQ(bench.slider->thumbCentre(), c.centre) << c.pressX;
        EXPECT_EQ(bench.slider->getPos(), c.value) << c.pressX;
    }
    // A drag between resting pixels snaps at every step and posts pressed, moved..., released.
    bench.press(12);
    bench.move(30);
    EXPECT_TRUE(bench.slider->isDragging());
    EXPECT_EQ(bench.slider->thumbCentre(), 26);
    bench.move(48);
    bench.release(48);
    EXPECT_FALSE(bench.slider->isDragging());
    EXPECT_EQ(bench.slider->thumbCentre(), 41);
    EXPECT_EQ(bench.take(),
              (std::vector<N>{N::Pressed, N::Moved, N::Moved, N::Moved, N::Released}));
}

TEST(SkinSliderWidget, AThousandValuesOnFewerPixelsDoNotSnap) {
    SliderBench bench(kDelayTrack);
    bench.slider->setRange(0, 1000);
    bench.press(50);
    bench.release(50);
    EXPECT_EQ(bench.slider->thumbCentre(), 50);
    EXPECT_EQ(bench.slider->getPos(), 470); // (50 - 11) / (83 / 1000), rounded
    bench.press(51);
    // Read while the button is still down: the press itself sets the value. 40 / 0.083 = 481.9,
    // rounded.
    EXPECT_EQ(bench.slider->getPos(), 482); // about 12 values a pixel
    bench.release(51);
}

TEST(SkinSliderWidget, PressAndReleaseOnTheThumbsPixelMoveNothing) {
    SliderBench bench(kDelayTrack);
    bench.slider->setRange(0, 1000);
    bench.slider->setPos(500);
    bench.take();
    const int centre = bench.slider->thumbCentre();
    // Compared with what getPos() gives here rather than with 500, because 500 falls between
    // pixels at 11 + 41.5 = 52.5. Pixel 53 read back on its own would be 42 / 0.083 = 506, so a
    // click that moves nothing must not alter the value.
    const int value = bench.slider->getPos();
    bench.press(centre);
    bench.release(centre);
    EXPECT_EQ(bench.take(), (std::vector<N>{N::Pressed, N::Released}));
    EXPECT_EQ(bench.slider->getPos(), value);
}

TEST(SkinSliderWidget, RangeAloneKeepsTheThumbAndAnEmptyRangeIsInert) {
    SliderBench bench(kDelayTrack);
    bench.slider->setRange(0, 1000);
    bench.slider->setPos(500);
    const int centre = bench.slider->thumbCentre();
    // A new range does not place the thumb again; the next setPos() does. There 2 x 8.3 = 16.6
    // pixels past 11 is 27.6, which rounds to 28.
    bench.slider->setRange(0, 10);
    EXPECT_EQ(bench.slider->thumbCentre(), centre);
    bench.slider->setPos(2);
    EXPECT_EQ(bench.slider->thumbCentre(), 28); // 8.3 pixels a value

    bench.slider->setRange(0, -1); // a track that could not be opened
    bench.slider->setPos(7);
    EXPECT_EQ(bench.slider->getPos(), 0);
    EXPECT_EQ(bench.slider->thumbCentre(), 11);
    // 80 is well inside the travel of 11 to 94, yet with no values to choose from the press leaves
    // the position at 0.
    bench.press(80);
    bench.release(80);
    EXPECT_EQ(bench.slider->getPos(), 0);
}

// Playing sets the position once per picture; a thousand values share 83 pixels, so most
// steps leave the thumb where it is and cost no paint.
TEST(SkinSliderWidget, ASetPositionRepaintsOnlyWhenTheThumbMoves) {
    SliderBench bench(kDelayTrack);
    bench.slider->setRange(0, 1000);
    bench.slider->setPos(500);
    // Lets the paint caused by setPos(500) happen before counting starts.
    QApplication::processEvents();
    PaintCounter paints(bench.slider);
    const int centre = bench.slider->thumbCentre();
    // 503 lies at 11 + 41.7 = 52.7 and shares pixel 53 with 500; 520 lies at 54.2 and takes the
    // thumb to 54.
    bench.slider->setPos(503);
    QApplication::processEvents();
    EXPECT_EQ(bench.slider->thumbCentre(), centre);
    EXPECT_EQ(paints.count, 0);
    bench.slider->setPos(520);
    QApplication::processEvents();
    EXPECT_NE(bench.slider->thumbCentre(), centre);
    EXPECT_EQ(paints.count, 1);
}

TEST(SkinSliderWidget, PaintsTrackAndThumbKeyedOverTheBackdropBeneathIt) {
    SliderBench bench(kScaleTrack);
    bench.slider->setRange(0, 3);
    bench.slider->setPos(2);
    const QImage shown = bench.slider->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The expected image is built by hand from the part of the backdrop under the slider. Both
    // images are in the same format because comparing QImages also compares their formats.
    QImage expected = bench.backdrop.copy(QRect(bench.slider->pos(), bench.slider->size()))
                          .convertToFormat(QImage::Format_RGB32);
    const QImage track = skinBitmap(kScaleTrack);
    const QImage thumb = skinBitmap(kThumb);
    auto drawKeyedInto = [&expected](const QImage& image, int left, int top) {
        // Each bitmap's top left pixel names its own transparent colour, so track and thumb may
        // use different keys. The bounds test clips whatever would fall outside the slider.
        const QRgb key = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != key && expected.rect().contains(left + x, top + y)) {
                    expected.setPixel(left + x, top + y, image.pixel(x, y));
                }
            }
        }
    };
    drawKeyedInto(track, 0, 0);
    // Value 2 rests at centre 41. The thumb is drawn after the track because it covers it.
    drawKeyedInto(thumb, 41 - thumb.width() / 2, (track.height() - thumb.height()) / 2);
    EXPECT_EQ(shown, expected);
    // The key colours are gone: the green border and the thumb's near-white.
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // The backdrop cannot cause a false alarm here: its blue is 90 everywhere, while the
            // two keys have 0 and 253.
            ASSERT_NE(shown.pixel(x, y), qRgb(0, 128, 0));
            ASSERT_NE(shown.pixel(x, y), qRgb(254, 254, 253));
        }
    }
}

TEST(SkinButtonWidget, PushedAndDisabledShowsThePushedImage) {
    QWidget parent;
    auto* button = new CSkinButton(&parent, QRect(0, 0, 28, 28), ControlId::Play);
    // The checks below show the order: 147 is the normal image, 148 the pushed one and the last,
    // 161, the disabled one.
    ASSERT_TRUE(button->loadImages(147, 148, 0, 161));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Compares the whole widget with the bitmap, corners included, so the button's size has to
    // equal the bitmap's.
    auto shows = [button](int bitmap) {
        return button->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
               skinBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(shows(147));
    button->setEnabled(false);
    EXPECT_EQ(button->chosenImage(), ButtonImage::Disabled);
    EXPECT_TRUE(shows(161));
    // Down wins over disabled, and setDown() works on a disabled button. pushedAndLocked() in
    // viewer_fixture.h looks for this very state.
    button->setDown(true);
    EXPECT_EQ(button->chosenImage(), ButtonImage::Pushed);
    EXPECT_TRUE(shows(148));
}

TEST(SkinButtonWidget, ClickSendsTheCommandAndTheTipComesFromTheOwner) {
    QWidget parent;
    auto* button = new CSkinButton(&parent, QRect(0, 0, 28, 28), ControlId::Stop);
    ASSERT_TRUE(button->loadImages(143, 144, 0, 159));
    std::optional<ControlId> asked;
    // The owner sets the text while the signal is being handled, so the button has it before it
    // goes on with the tool tip event.
    QObject::connect(button, &CSkinButton::toolTipWanted, [&asked, button](ControlId id) {
        asked = id;
        button->setToolTip(QStringLiteral("Stop"));
    });
    int clicked = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicked] { ++clicked; });
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
    // Sending the event directly avoids waiting for the hover delay, and asked is set by the time
    // sendEvent() returns.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(asked, ControlId::Stop);
}

TEST(LatchButtonWidget, LatchingTwiceRepaintsOnceAndShowsPushed) {
    QWidget parent;
    auto* button = new CLatchButton(&parent, QRect(0, 0, 28, 28), ControlId::BlurFilter);
    ASSERT_TRUE(button->loadImages(233, 225, 0, 0));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Paints still pending from showing the window must not be counted.
    QApplication::processEvents();
    PaintCounter paints(button);
    button->setLatched(true);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    // The state does not change, so no repaint may be requested.
    button->setLatched(true);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(button->chosenImage(), ButtonImage::Pushed);
    button->setLatched(false);
    // Checked without running the event loop: the chosen image changes at once, only the painting
    // waits.
    EXPECT_EQ(button->chosenImage(), ButtonImage::Normal);
}

} // namespace
