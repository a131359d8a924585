#include "decode/field_stream.h"

#include "base/bytes.h"

namespace fieldcodec {

namespace {
constexpr uint32_t kSyncWord = 0xFFFFFFFFu;
}

uint32_t FieldStream::word(size_t index) const {
    return readLe32(bytes_ + index * 4);
}

bool FieldStream::isSyncAt(size_t index) const {
    return index + 2 < words_ && word(index) == kSyncWord && word(index + 1) != kSyncWord;
}

void FieldStream::seekWord(size_t index) {
    next_ = index < words_ ? index : words_;
    cache_ = 0;
    bits_ = 0;
    stop_ = StreamStop::None;
}

void FieldStream::refill() {
    while (bits_ <= 32 && stop_ == StreamStop::None) {
        if (next_ >= words_) {
            stop_ = StreamStop::OutOfWords;
        } else if (isSyncAt(next_)) {
            stop_ = StreamStop::SyncInPayload;
        } else {
            cache_ |= static_cast<uint64_t>(word(next_)) << (32 - bits_);
            bits_ += 32;
            ++next_;
        }
    }
}

} // namespace fieldcodec
