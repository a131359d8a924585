// The rules of the skinned controls that need no window: which image a button shows, when a
// latch button repaints, and how a slider maps between values and thumb pixels, snaps, clamps
// and reports mouse presses, moves and releases. The window classes keep no rule of their own
// beyond calling these.
#pragma once

#include <cstdint>
#include <vector>

// The image slots of a skinned button, in their order.
enum class ButtonImage { Normal = 0, Pushed = 1, Focused = 2, Disabled = 3 };

// Which optional images a button has; the normal image is always there.
struct ButtonImages {
    bool pushed = false;
    bool focused = false;
    bool disabled = false;
};

// How the platform shows a button at the moment it is drawn.
struct ButtonLook {
    bool shownPushed = false;
    bool focused = false;
    bool enabled = true;
};

// First match wins: shown pushed, focused, disabled, normal; a slot without an image is passed
// over. A button both disabled and shown pushed therefore takes its pushed image.
ButtonImage chooseButtonImage(const ButtonLook& look, const ButtonImages& images);

// The state of a latch button: a latched button is drawn as if it were shown pushed.
class LatchState {
public:
    bool latched() const { return latched_; }
    // Stores the value; true when it differs from the stored one, which is the only case in
    // which the button has to be repainted.
    bool setLatched(bool latched);
    // The look the button is drawn with, given the platform's look.
    ButtonLook drawnLook(ButtonLook look) const;

private:
    bool latched_ = false;
};

// What a slider posts to its parent, with the codes it sends.
enum class SliderNotice { Pressed = 0, Released = 1, Moved = 2 };

// The value, thumb and mouse handling of a horizontal slider whose window is as wide as its
// track image. Values count from 0 up to max - min; the thumb's centre is kept in window
// pixels.
class SliderModel {
public:
    SliderModel(int trackWidth, int thumbWidth);

    // Stores the range; the thumb stays where it is until the next setPos or drag.
    void setRange(int min, int max);
    int min() const { return min_; }
    int max() const { return max_; }
    // Places the thumb for a value. Values outside the range are not limited, so the thumb may
    // lie outside the track; only the pixel is kept within a safe distance.
    void setPos(int value);
    // The value the thumb stands for; 0 when the range is empty.
    int getPos() const;

    int thumbCentre() const { return centre_; }
    int thumbLeft() const { return centre_ - thumbWidth_ / 2; }
    bool isDragging() const { return dragging_; }

    // Mouse handling; each returns what to post, in order, and the caller repaints after every
    // call. A press starts a drag and makes the thumb jump to x (no paging); drag moves it only
    // while a drag runs; release ends it. x is clamped to the thumb's travel, and with fewer
    // values than pixels the thumb snaps to its value's pixel; moved is posted whenever the
    // clamped x differs from the thumb's pixel, even when the value stays the same.
    std::vector<SliderNotice> press(int x);
    std::vector<SliderNotice> drag(int x);
    std::vector<SliderNotice> release();

private:
    bool inert() const;
    int64_t span() const { return int64_t{max_} - min_; }
    int travel() const { return trackWidth_ - thumbWidth_; }
    // Moves the thumb to the mouse x; true when the clamped x differs from the thumb pixel.
    bool moveThumbTo(int x);

    int trackWidth_;
    int thumbWidth_;
    int centre_;
    int min_ = 0;
    int max_ = 100;
    bool dragging_ = false;
};
