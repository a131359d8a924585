/*
 * Exercises the logic behind the skinned controls on plain objects, with no window and no mouse
 * events. A button's look and its loaded images choose what is drawn, and a latch changes that
 * look first. SliderModel turns mouse x into a thumb centre and that into a value; press, drag and
 * release return the notices due for each step. The centre travels from half the thumb's width,
 * 11, over track width minus thumb width: 11 to 245 on a 256 pixel track. The filter case passes
 * the latches of one choice into the next.
 */
#include "panel/filter_latches.h"
#include "panel/skin_control_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Notices = std::vector<SliderNotice>;
constexpr SliderNotice kPressed = SliderNotice::Pressed;
constexpr SliderNotice kMoved = SliderNotice::Moved;
constexpr SliderNotice kReleased = SliderNotice::Released;

// A slot counts only when the look asks for it and its image is loaded; otherwise the choice moves
// on, down to the normal image. A pushed and disabled look with only the disabled image loaded
// therefore ends at Disabled.
TEST(ButtonImageChoice, FirstMatchingLoadedSlotWins) {
    const ButtonImages all{true, true, true};
    const ButtonImages normalOnly{};
    struct Case {
        ButtonLook look;
        ButtonImages images;
        ButtonImage expected;
    } cases[] = {
        {{false, false, true}, all, ButtonImage::Normal},
        {{true, false, true}, all, ButtonImage::Pushed},
        {{false, true, true}, all, ButtonImage::Focused},
        {{false, false, false}, all, ButtonImage::Disabled},
        // Pushed comes before disabled: a running play direction keeps its pushed image.
        {{true, false, false}, all, ButtonImage::Pushed},
        {{true, true, false}, all, ButtonImage::Pushed},
        {{false, true, false}, {true, false, true}, ButtonImage::Disabled},
        {{true, false, false}, {false, false, true}, ButtonImage::Disabled},
        {{true, true, false}, normalOnly, ButtonImage::Normal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseButtonImage(c.look, c.images), c.expected)
            << "pushed " << c.look.shownPushed << " focused " << c.look.focused << " enabled "
            << c.look.enabled;
}

// setLatched returns whether the state changed, which tells the caller if a repaint is due.
// drawnLook forces the pushed look even on a disabled button. The default look {} counts as
// enabled, as the last check shows: it draws Normal although a disabled image is loaded.
TEST(LatchState, RepaintsOnlyOnChangeAndDrawsLatchedAsPushed) {
    LatchState latch;
    const ButtonImages images{true, false, true};
    const ButtonLook disabled{false, false, false};
    EXPECT_FALSE(latch.setLatched(false));
    EXPECT_EQ(chooseButtonImage(latch.drawnLook(disabled), images), ButtonImage::Disabled);
    EXPECT_TRUE(latch.setLatched(true));
    EXPECT_FALSE(latch.setLatched(true));
    EXPECT_EQ(chooseButtonImage(latch.drawnLook(disabled), images), ButtonImage::Pushed);
    EXPECT_EQ(chooseButtonImage(latch.drawnLook({}), images), ButtonImage::Pushed);
    EXPECT_TRUE(latch.setLatched(false));
    EXPECT_EQ(chooseButtonImage(latch.drawnLook({}), images), ButtonImage::Normal);
}

// Four values on 67 - 22 = 45 pixels of travel, so neighbouring values rest 15 pixels apart.
SliderModel scaleSlider() {
    SliderModel slider(67, 22);
    slider.setRange(0, 3);
    return slider;
}

TEST(SliderModel, StartsAtTheLeftEndWithTheDefaultRange) {
    SliderModel slider(256, 22);
    EXPECT_EQ(slider.thumbCentre(), 11);
    EXPECT_EQ(slider.thumbLeft(), 0);
    EXPECT_EQ(slider.min(), 0);
    EXPECT_EQ(slider.max(), 100);
    EXPECT_EQ(slider.getPos(), 0);
}

// The rests are 11 + 15 * value. The border between two of them lies halfway, at 18.5 for the
// first pair, so x 18 goes back to 11 and x 19 on to 26. Positions beyond the track end at the
// first or last rest.
TEST(SliderModel, FewValuesRestOnTheirPixelsAndDragsSnapToTheNearest) {
    SliderModel slider = scaleSlider();
    const int rests[] = {11, 26, 41, 56};
    for (int value = 0; value < 4; ++value) {
        slider.setPos(value);
        EXPECT_EQ(slider.thumbCentre(), rests[value]);
        EXPECT_EQ(slider.getPos(), value);
    }
    struct Drag {
        int x, centre, value;
    } drags[] = {{18, 11, 0}, {19, 26, 1},  {33, 26, 1}, {34, 41, 2},
                 {52, 56, 3}, {-40, 11, 0}, {500, 56, 3}};
    // Each press starts with the thumb where the previous one left it, so the results also show
    // that only x decides.
    for (const Drag& d : drags) {
        slider.press(d.x);
        slider.release();
        EXPECT_EQ(slider.thumbCentre(), d.centre) << "x " << d.x;
        EXPECT_EQ(slider.getPos(), d.value) << "x " << d.x;
    }
}

// Values are rounded to the nearest: x 60 is 49 pixels along, and 49 * 1000 / 83 = 590.4 gives
// 590, while x 93 gives 987.95 and so 988.
TEST(SliderModel, ManyValuesFollowTheMouseWithoutSnapping) {
    SliderModel slider(105, 22);
    slider.setRange(0, 1000);
    // 83 pixels of travel for 1000 values: about 12 values a pixel.
    struct Drag {
        int x, value;
    } drags[] = {{11, 0}, {12, 12}, {13, 24}, {60, 590}, {93, 988}, {94, 1000}, {200, 1000}};
    slider.press(11);
    for (const Drag& d : drags) {
        slider.drag(d.x);
        EXPECT_EQ(slider.thumbCentre(), std::min(d.x, 94));
        EXPECT_EQ(slider.getPos(), d.value) << "x " << d.x;
    }
    // 999 lies 82.9 pixels along and rounds to 83, the right end, so neighbouring values can share
    // a pixel.
    slider.setPos(999);
    EXPECT_EQ(slider.thumbCentre(), 94);
}

TEST(SliderModel, NoticesComeInOrderAndMovedOnlyForAnotherPixel) {
    SliderModel slider = scaleSlider();
    slider.setPos(1);
    EXPECT_EQ(slider.press(26), (Notices{kPressed}));
    EXPECT_TRUE(slider.isDragging());
    EXPECT_EQ(slider.release(), (Notices{kReleased}));
    EXPECT_FALSE(slider.isDragging());

    // The thumb stands at 26 and the mouse at 40, so moved follows pressed at once, and the thumb
    // snaps to 41.
    EXPECT_EQ(slider.press(40), (Notices{kPressed, kMoved}));
    EXPECT_EQ(slider.thumbCentre(), 41);
    // Another pixel posts moved even when the value stays the same.
    EXPECT_EQ(slider.drag(38), (Notices{kMoved}));
    EXPECT_EQ(slider.getPos(), 2);
    // The mouse is compared with the thumb's resting centre. 38 differed from 41 and was reported
    // although the thumb snapped back; 41 equals it and stays silent.
    EXPECT_EQ(slider.drag(41), (Notices{}));
    EXPECT_EQ(slider.release(), (Notices{kReleased}));
    // Without a press neither moves nor releases do anything.
    EXPECT_EQ(slider.drag(11), (Notices{}));
    EXPECT_EQ(slider.release(), (Notices{}));
    EXPECT_EQ(slider.thumbCentre(), 41);
}

// Value 50 of 100 is 117 of 234 pixels. The position is read back from the thumb, so under the new
// range 0 to 9 the same pixel means 4.5, rounded to 5. A caller that changes the range has to call
// setPos to move the thumb.
TEST(SliderModel, SetRangeAloneKeepsTheThumb) {
    SliderModel slider(256, 22);
    slider.setPos(50);
    const int centre = slider.thumbCentre();
    EXPECT_EQ(centre, 11 + 117);
    slider.setRange(0, 9);
    EXPECT_EQ(slider.thumbCentre(), centre);
    EXPECT_EQ(slider.getPos(), 5);
    slider.setPos(9);
    EXPECT_EQ(slider.thumbCentre(), 245);
}

// The range 1 to 1000 has 999 steps, and a position is the number of steps from the left end. The
// lower bound is not added, so the right end gives 999 and not 1000.
TEST(SliderModel, ValuesCountFromZeroWhateverTheLowerBound) {
    SliderModel slider(137, 22);
    slider.setRange(1, 1000);
    slider.press(1000);
    EXPECT_EQ(slider.getPos(), 999);
    slider.setPos(0);
    EXPECT_EQ(slider.thumbCentre(), 11);
}

// A maximum at or below the minimum leaves no steps to divide the travel by. The panel relies on
// this when a track cannot be opened and its range becomes 0 to -1.
TEST(SliderModel, EmptyRangeLeavesTheSliderInert) {
    for (int max : {0, -1, -2147483647}) {
        SliderModel slider(256, 22);
        slider.setRange(0, max);
        slider.setPos(7);
        EXPECT_EQ(slider.thumbCentre(), 11) << "max " << max;
        EXPECT_EQ(slider.getPos(), 0);
        slider.press(200);
        EXPECT_EQ(slider.thumbCentre(), 11);
        EXPECT_EQ(slider.getPos(), 0);
    }
}

TEST(SliderModel, ExtremeRangesAndValuesStayDefined) {
    SliderModel slider(256, 22);
    slider.setRange(-2147483647 - 1, 2147483647);
    slider.press(245);
    EXPECT_EQ(slider.getPos(), 2147483647); // 2^32 - 1 values: limited to an int, not wrapped
    // With one step on 234 pixels, a huge value puts the thumb far outside the track. setPos does
    // not limit its argument to the range; the mouse position is limited.
    slider.setRange(0, 1);
    slider.setPos(2147483647);
    EXPECT_GT(slider.thumbCentre(), 256);
    EXPECT_GT(slider.getPos(), 1000000);
    slider.setPos(-2147483647 - 1);
    EXPECT_LT(slider.thumbCentre(), 0);

    // A thumb wider than its track has a travel of -2 pixels, which is treated like an empty
    // range.
    SliderModel tooNarrow(20, 22);
    tooNarrow.press(15);
    EXPECT_EQ(tooNarrow.thumbCentre(), 11);
    EXPECT_EQ(tooNarrow.getPos(), 0);
}

// The index of the latch that is set is also the filter kind. Clicking the latched index clears
// it, another index replaces it, and passing kNoFilter as the click clears whatever is set.
TEST(FilterLatches, OneFilterAtATimeAndASecondClickReleases) {
    using Latched = std::array<bool, 4>;
    FilterLatches blur = chooseFilterLatches({}, 0);
    EXPECT_EQ(blur.latched, (Latched{true, false, false, false}));
    EXPECT_EQ(blur.kind, 0);
    FilterLatches none = chooseFilterLatches(blur.latched, 0);
    EXPECT_EQ(none.latched, (Latched{}));
    EXPECT_EQ(none.kind, FilterLatches::kNoFilter);
    FilterLatches edges = chooseFilterLatches(blur.latched, 1);
    EXPECT_EQ(edges.latched, (Latched{false, true, false, false}));
    EXPECT_EQ(edges.kind, 1);
    EXPECT_EQ(chooseFilterLatches(edges.latched, FilterLatches::kNoFilter).kind,
              FilterLatches::kNoFilter);
}

} // namespace
