// The image-processing engine: works on a copy of one decoded picture with live tone and
// filter stages on top, commits changes as a list of steps and undoes them by replaying the
// remaining steps from the untouched decoded picture.
//
// It has no lock of its own; the caller serialises all calls. No operation throws.
#pragma once

#include "base/rgb_image.h"
#include "imaging/blackbox_stage.h"
#include "imaging/filter_stage.h"
#include "imaging/grey_stage.h"
#include "imaging/pixel_layout.h"
#include "imaging/processing_step.h"
#include "imaging/tone_stage.h"
#include "imaging/undo_progress.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ImageProcessor {
public:
    // Largest work buffer start accepts (three are allocated).
    static constexpr size_t kMaxBufferBytes = size_t{256} << 20;

    ImageProcessor() = default;
    ImageProcessor(const ImageProcessor&) = delete;
    ImageProcessor& operator=(const ImageProcessor&) = delete;

    // Clears, then takes the picture (3-byte pixels, rows 3 x rowLength bytes apart), which must
    // stay unchanged until the next clear or start. The work rows are padded to a multiple of 4
    // pixels and of the alignment in bytes. False, and not started, for a missing or empty
    // picture, rowLength < width, an alignment outside 1..4096 (values below 1 count as 1), a
    // picture too large, or when memory is short.
    bool start(const uint8_t* pixels, int32_t width, int32_t rowLength, int32_t height,
               int32_t alignment);
    // Frees the buffers and all steps; all stages neutral.
    void clear();
    bool isStarted() const { return started_; }

    void setToneValues(double brightness, double contrast, double gamma);
    // The filter takes the kind (with its kernel) and keeps its strength; a kind outside 0..5
    // leaves the filter neutral.
    void selectFilter(int kind);
    // The filter keeps its kind and takes the strength, limited to 0.0..1.0.
    void setStrength(double strength);

    // Output = the committed picture with the live tone and then the live filter on top. The
    // committed picture is not changed.
    void render();
    // Converts the committed picture to grey and commits that as a step. False when not started
    // or when the step cannot be recorded (the picture is then unchanged).
    bool toGrey(double red, double green, double blue);
    // Blackens the rectangle (corners in any order, limited to the picture; rows count bottom
    // row first) in the committed picture and commits that as a step. False as for toGrey.
    bool blacken(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Commits the live tone and filter as steps (rendering them first, so the committed
    // picture is always the replay of the steps) and makes the result the committed picture.
    // False when not started or when the steps cannot be recorded (nothing then changes).
    bool applyStep();
    // Pending tone or filter changes count as the last step: they alone are dropped. Otherwise
    // the last step is removed and the rest replayed from the decoded picture.
    void undo(UndoProgress* progress);
    // Drops pending changes and every step; the committed picture is the decoded one again.
    void undoAll(UndoProgress* progress);
    // Applies a recorded step to the committed picture and commits it, exactly as when the
    // step was first made (a blackbox rectangle is limited to the picture). False as for toGrey.
    bool replayStep(const ProcessingStep& step);

    // True when steps exist or the tone or filter stage is active.
    bool hasChanges() const;
    // The number of steps, plus one for active tone or filter changes when countPending.
    int stepCount(bool countPending) const;

    // The shown picture: blue-green-red, bottom row first, rowLength a multiple of 4. Empty
    // when not started. Valid until the next call that changes the processor.
    RgbImage output() const;

    const ToneStage& tone() const { return tone_; }
    const FilterStage& filter() const { return filter_; }
    const GreyStage& grey() const { return grey_; }
    const std::vector<ProcessingStep>& steps() const { return steps_; }

private:
    bool pending() const { return tone_.isActive() || filter_.isActive(); }
    bool reserveSteps(size_t extra);
    uint8_t* buffer(int index) const { return buffers_[index].get(); }
    void copySourceToCommitted();
    void commitCurrent();

    const uint8_t* source_ = nullptr;
    int64_t sourceBytesPerRow_ = 0;
    PixelLayout layout_;
    std::unique_ptr<uint8_t[]> buffers_[3];
    int current_ = 0;
    bool started_ = false;

    ToneStage tone_;
    FilterStage filter_;
    GreyStage grey_;
    BlackboxStage blackbox_;
    std::vector<ProcessingStep> steps_;
};
