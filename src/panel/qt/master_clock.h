// What the control panel drives instead of its own engine when it runs the master clock of
// several tracks (the compare window). The panel keeps its buttons' looks and its play state
// as with one track and hands each playback command here; the owner shows the master time
// back on the panel (CControlPanel::showMasterTime).
#pragma once

#include "base/time_stamp.h"
#include "engine/player_command.h"

class MasterClockControl {
public:
    virtual ~MasterClockControl() = default;

    virtual void toFirst() = 0;
    virtual void toLast() = 0;
    // To the next (previous) master time at which some track shows another frame.
    virtual void step(bool forward) = 0;
    // Runs the master clock at the recording's pace times speed, either way, from the master
    // time shown.
    virtual void play(bool forward, double speed) = 0;
    virtual void stop() = 0;
    // The master time at a fraction (0 to 1) of the way from the first to the last master time.
    virtual void moveToFraction(double fraction) = 0;
    // The first and last master time as local times; false without any picture.
    virtual bool masterRange(CalendarTime& first, CalendarTime& last) const = 0;
    // The master time at the local date and time chosen in the search dialog.
    virtual void moveToLocalTime(const SearchRequest& moment) = 0;
    // Every picture at its own size again, as far as the screen allows.
    virtual void fitPictures() = 0;
};
