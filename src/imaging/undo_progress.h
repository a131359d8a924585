// Told how far an undo has got while the remaining steps are replayed.
#pragma once

class UndoProgress {
public:
    virtual ~UndoProgress() = default;
    // current steps of total replayed; (0, total) before the first.
    virtual void progress(int current, int total) = 0;
};
