/*
 * Keeps three equal work buffers, of which buffer 0 holds the committed picture and current_ names
 * the one that output shows. render leaves buffer 0 alone and puts the live tone and filter
 * results into buffers 1 and 2. toGrey and blacken change buffer 0 in place, while applyStep, undo
 * and replayStep work through the other buffers and end in commitCurrent, which copies the result
 * back to buffer 0. Recording methods reserve room in steps_ before they touch any pixel. undo has
 * no saved pictures to return to, so it starts again from source_.
 */
#include "imaging/image_processor.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <numeric>

namespace {

constexpr int32_t kMaxAlignment = 4096;

// Pixels per row of a work buffer: rowLength rounded up to a multiple of 4 pixels whose
// 3-byte pixels also fill a multiple of the alignment in bytes.
int64_t paddedRowLength(int32_t rowLength, int32_t alignment) {
    // For alignment 16 the granule is 16 pixels, so a rowLength of 100 becomes 112 pixels, or 336
    // bytes, which is 21 x 16. For alignment 6 two pixels already fill the alignment, and the
    // granule is 4.
    const int64_t perAlignment = alignment / std::gcd(alignment, 3);
    const int64_t granule = std::lcm(int64_t{4}, perAlignment);
    return (rowLength + granule - 1) / granule * granule;
}

} // namespace

bool ImageProcessor::start(const uint8_t* pixels, int32_t width, int32_t rowLength, int32_t height,
                           int32_t alignment) {
    clear();
    alignment = std::max(alignment, 1);
    if (pixels == nullptr || width <= 0 || height <= 0 || rowLength < width ||
        alignment > kMaxAlignment) {
        return false;
    }
    const int64_t bytesPerRow = paddedRowLength(rowLength, alignment) * 3;
    // Dividing the limit avoids a product that might overflow. It also keeps bytesPerRow small
    // enough for the int32_t in PixelLayout.
    if (bytesPerRow > static_cast<int64_t>(kMaxBufferBytes) / height) {
        return false;
    }
    const PixelLayout layout{width, height, static_cast<int32_t>(bytesPerRow)};
    for (auto& work : buffers_) {
        // Zeroed, so that padding never holds stale bytes.
        work.reset(new (std::nothrow) uint8_t[layout.bufferBytes()]());
        if (!work) {
            // Frees the buffers already allocated when a later one fails.
            clear();
            return false;
        }
    }
    // Only the pointer is kept, because undo and undoAll read the decoded pixels again.
    // copySourceToCommitted needs source_, sourceBytesPerRow_ and layout_, so all three are set
    // before it is called.
    source_ = pixels;
    sourceBytesPerRow_ = static_cast<int64_t>(rowLength) * 3;
    layout_ = layout;
    copySourceToCommitted();
    started_ = true;
    return true;
}

void ImageProcessor::clear() {
    for (auto& work : buffers_) {
        work.reset();
    }
    steps_.clear();
    // clear alone keeps the vector's capacity; this asks for that memory to be given back.
    steps_.shrink_to_fit();
    source_ = nullptr;
    sourceBytesPerRow_ = 0;
    layout_ = PixelLayout{};
    current_ = 0;
    started_ = false;
    tone_.reset();
    filter_.reset();
    grey_.reset();
    blackbox_.reset();
}

void ImageProcessor::setToneValues(double brightness, double contrast, double gamma) {
    tone_.setValues(brightness, contrast, gamma);
}

// select replaces every field of the filter stage, so the stage starts afresh each time.
void ImageProcessor::selectFilter(int kind) {
    filter_.select(kind, filter_.strength());
}

void ImageProcessor::setStrength(double strength) {
    filter_.select(filter_.kind(), strength);
}

// With both stages active the picture goes from buffer 0 to 1 to 2; with one it ends in buffer 1,
// and with none buffer 0 is shown. The filter needs a destination separate from its source, hence
// the next buffer.
void ImageProcessor::render() {
    if (!started_) {
        return;
    }
    current_ = 0;
    if (tone_.isActive()) {
        tone_.apply(buffer(0), buffer(1), layout_);
        current_ = 1;
    }
    if (filter_.isActive()) {
        filter_.apply(buffer(current_), buffer(current_ + 1), layout_);
        current_ += 1;
    }
}

bool ImageProcessor::toGrey(double red, double green, double blue) {
    grey_.setWeights(red, green, blue);
    // Room is reserved before the pixels change, so emplace_back has no need to allocate and the
    // picture cannot change without its step. The new weights stay in grey_ even when this fails.
    if (!started_ || !reserveSteps(1)) {
        return false;
    }
    grey_.apply(buffer(0), buffer(0), layout_);
    // Live tone and filter values stay set, but the output shows the bare committed picture until
    // the next render.
    current_ = 0;
    steps_.emplace_back(grey_);
    return true;
}

bool ImageProcessor::blacken(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    blackbox_.setRectangle(left, top, right, bottom);
    blackbox_.clipTo(layout_.width, layout_.height);
    if (!started_ || !reserveSteps(1)) {
        return false;
    }
    blackbox_.apply(buffer(0), buffer(0), layout_);
    current_ = 0;
    steps_.emplace_back(blackbox_);
    return true;
}

bool ImageProcessor::applyStep() {
    // At most two steps follow, one for the tone and one for the filter.
    if (!started_ || !reserveSteps(2)) {
        return false;
    }
    if (pending()) {
        render();
    }
    // Tone is recorded before filter, the order in which render applied them; swapped, a replay
    // could give a different picture.
    if (tone_.isActive()) {
        steps_.emplace_back(tone_);
        tone_.reset();
    }
    if (filter_.isActive()) {
        steps_.emplace_back(filter_);
        filter_.reset();
    }
    commitCurrent();
    return true;
}

void ImageProcessor::undo(UndoProgress* progress) {
    // Buffer 0 was never touched by the live stages, so showing it again is enough and no replay
    // is needed.
    if (pending()) {
        tone_.reset();
        filter_.reset();
        current_ = 0;
        return;
    }
    if (!started_) {
        return;
    }
    if (!steps_.empty()) {
        steps_.pop_back();
    }
    const int count = static_cast<int>(steps_.size());
    if (count > 0 && progress != nullptr) {
        progress->progress(0, count);
    }
    copySourceToCommitted();
    for (int k = 0; k < count; ++k) {
        // The buffers take turns, as a step needs different source and destination. Four steps go
        // 0 to 1, 2, 0 and 1, and commitCurrent then copies buffer 1 back. Buffer 0 may be
        // overwritten on the way because the replay starts from source_.
        const int next = (current_ + 1) % 3;
        steps_[k].apply(buffer(current_), buffer(next), layout_);
        current_ = next;
        if (progress != nullptr) {
            progress->progress(k + 1, count);
        }
    }
    commitCurrent();
}

void ImageProcessor::undoAll(UndoProgress* progress) {
    tone_.reset();
    filter_.reset();
    if (!started_) {
        return;
    }
    if (!steps_.empty()) {
        if (progress != nullptr) {
            progress->progress(0, 1);
        }
        steps_.clear();
    }
    copySourceToCommitted();
}

bool ImageProcessor::replayStep(const ProcessingStep& step) {
    // Going through blacken limits the rectangle to this picture, which may be smaller than the
    // one it was recorded on.
    if (const BlackboxStage* box = step.blackbox()) {
        return blacken(box->left(), box->top(), box->right(), box->bottom());
    }
    if (!started_ || !reserveSteps(1)) {
        return false;
    }
    step.apply(buffer(0), buffer(1), layout_);
    current_ = 1;
    commitCurrent();
    steps_.push_back(step);
    return true;
}

bool ImageProcessor::hasChanges() const {
    return !steps_.empty() || pending();
}

int ImageProcessor::stepCount(bool countPending) const {
    const int count = static_cast<int>(steps_.size());
    // An active tone and filter together count as one here, although applyStep records them as two
    // steps.
    return countPending && pending() ? count + 1 : count;
}

RgbImage ImageProcessor::output() const {
    RgbImage image;
    if (!started_) {
        return image;
    }
    image.pixels = buffer(current_);
    image.width = layout_.width;
    // Exact, since every work row is a whole number of 3-byte pixels.
    image.rowLength = layout_.bytesPerRow / 3;
    image.height = layout_.height;
    image.formatFlags = RgbImage::BottomUp;
    return image;
}

bool ImageProcessor::reserveSteps(size_t extra) {
    try {
        steps_.reserve(steps_.size() + extra);
    } catch (const std::exception&) { // bad_alloc or length_error
        return false;
    }
    return true;
}

// Rows are copied one by one because the work rows can be longer than the source rows. The padding
// is cleared again because tone steps change it too, and a replay must start from the same bytes
// each time.
void ImageProcessor::copySourceToCommitted() {
    const size_t used = static_cast<size_t>(sourceBytesPerRow_);
    const size_t padding = static_cast<size_t>(layout_.bytesPerRow) - used;
    for (int32_t y = 0; y < layout_.height; ++y) {
        uint8_t* row = buffer(0) + static_cast<ptrdiff_t>(y) * layout_.bytesPerRow;
        std::memcpy(row, source_ + static_cast<ptrdiff_t>(y) * sourceBytesPerRow_, used);
        std::memset(row + used, 0, padding);
    }
    current_ = 0;
}

void ImageProcessor::commitCurrent() {
    if (current_ != 0) {
        std::memcpy(buffer(0), buffer(current_), layout_.bufferBytes());
        current_ = 0;
    }
}
