/*
 * Moves the bit reader to a word or to a single bit, and finds how far it can read before a sync
 * word or the end.
 */
#include "decode/field_stream.h"

namespace fieldcodec {

void FieldStream::seekWord(size_t index) {
    next_ = index < words_ ? index : words_;
    cache_ = 0;
    bits_ = 0;
    stop_ = StreamStop::None;
}

FieldStream::Window FieldStream::readableWindow() const {
    if (stop_ != StreamStop::None) {
        return {bytes_, next_, stop_};
    }
    size_t index = next_;
    // Only a word of all ones can start a sync word.
    while (index < words_ && (word(index) != kSyncWord || !isSyncAt(index))) {
        ++index;
    }
    return {bytes_, index, index < words_ ? StreamStop::SyncInPayload : StreamStop::OutOfWords};
}

// For bit 70, next_ becomes 3 and 26 bits stay valid; shifting word 2 left by 38 drops its six
// consumed bits.
void FieldStream::resumeAt(uint64_t bitPosition) {
    next_ = static_cast<size_t>((bitPosition + 31) / 32);
    bits_ = static_cast<int>(next_ * 32 - bitPosition);
    cache_ = bits_ > 0 ? static_cast<uint64_t>(word(next_ - 1)) << (64 - bits_) : 0;
    stop_ = StreamStop::None;
}

} // namespace fieldcodec
