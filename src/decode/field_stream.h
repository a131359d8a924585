// Bit reader over one field stream: 32-bit little-endian words whose bits are taken from the
// most significant bit down. Reading stops in front of a sync word and at the end of the
// stream; consuming bits there fails with the reason, while peeking sees zeros.
#pragma once

#include "base/bytes.h"

#include <cstddef>
#include <cstdint>

namespace fieldcodec {

// Why reading stopped: the numbers are the error kinds of the error record.
enum class StreamStop : int {
    None = 0,
    SyncInPayload = 2, // the next word is a sync word
    OutOfWords = 4,    // the stream has no more words
};

class FieldStream {
public:
    FieldStream(const uint8_t* bytes, size_t length)
        : bytes_(bytes), words_(bytes == nullptr ? 0 : length / 4) {}

    size_t wordCount() const { return words_; }
    uint32_t word(size_t index) const { return readLe32(bytes_ + index * 4); }

    // A sync word is 0xFFFFFFFF followed by a word that is neither 0xFFFFFFFF nor the last.
    bool isSyncAt(size_t index) const {
        return index + 2 < words_ && word(index) == kSyncWord && word(index + 1) != kSyncWord;
    }

    // Moves the read position to the start of word `index` (clamped to the end).
    void seekWord(size_t index);

    // Bit position of the next unread bit, counted from the start of the stream.
    uint64_t bitPosition() const { return static_cast<uint64_t>(next_) * 32 - bits_; }
    // Index of the first word that starts at or after the read position.
    size_t nextWordBoundary() const { return static_cast<size_t>((bitPosition() + 31) / 32); }

    // The next n bits (1..24) without consuming them; bits past a stop read as 0.
    uint32_t peek(int n) {
        if (bits_ < n) {
            refill();
        }
        return static_cast<uint32_t>(cache_ >> (64 - n));
    }
    // Consumes n bits (0..32); false, with stop() telling why, when fewer are readable.
    bool skip(int n) {
        if (bits_ < n) {
            refill();
            if (bits_ < n) {
                return false;
            }
        }
        cache_ <<= n;
        bits_ -= n;
        return true;
    }
    // Reads n bits (1..24) into value.
    bool read(int n, uint32_t& value) {
        value = peek(n);
        return skip(n);
    }

    // Why bits ran short: set once the reader has met a sync word or the end.
    StreamStop stop() const { return stop_; }

    // What the reader can still read from here on: the words before the next stop (the next
    // sync word or the end), and the reason it stops there. Payload decoders read this window
    // directly and then hand the position back with resumeAt.
    struct Window {
        const uint8_t* bytes; // the stream's first word
        size_t end;           // words [0, end) are readable
        StreamStop stop;
    };
    Window readableWindow() const;
    // Continues at a bit position inside the window (the cached bits are reloaded).
    void resumeAt(uint64_t bitPosition);

private:
    static constexpr uint32_t kSyncWord = 0xFFFFFFFFu;

    // Loads whole words until more than 32 bits are cached or reading stops. The stream is a
    // small value: hot loops work on a local copy, which this keeps in registers.
    void refill() {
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

    const uint8_t* bytes_;
    size_t words_;
    size_t next_ = 0;    // next word to load into the cache
    uint64_t cache_ = 0; // unread bits, left-aligned; zeros below the valid bits
    int bits_ = 0;       // valid bits in the cache
    StreamStop stop_ = StreamStop::None;
};

} // namespace fieldcodec
