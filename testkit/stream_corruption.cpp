/*
 * Locates the slices of an encoded field stream by walking from one sync word to the next, then
 * builds damaged copies from the byte ranges found. The slice functions rescan the stream on each
 * call and cut, splice or overwrite at word boundaries; the two header functions write at a fixed
 * offset and look at no slices. The input is never changed. Damage is best applied to a fresh
 * stream, because a stray sync word or a cut changes where a later scan finds the slices.
 */
#include "testkit/stream_corruption.h"

#include "base/bytes.h"
#include "testkit/field_codec_encoder_bands.h"
#include "testkit/field_codec_encoder_slices.h"

#include <stdexcept>

namespace testkit {

using namespace field_codec;

namespace {

// The field header: a sync word and four words of header bytes.
constexpr size_t kFirstSliceOffset = 5 * 4;
// Words are stored little-endian, so the second word fills bytes 4 to 7 and its top byte is the
// last of them.
constexpr size_t kParityOffset = 7;     // bits 31..24 of the second word
constexpr size_t kSecondByteOffset = 6; // bits 23..16 of the second word
constexpr uint8_t kChrominanceClass[] = {0x83, 0x84};

// The caller must make sure that four bytes remain at offset.
uint32_t wordAt(const Bytes& stream, size_t offset) {
    return readLe32(&stream[offset]);
}

Bytes withByte(const Bytes& stream, size_t offset, uint8_t value) {
    if (stream.size() <= offset) {
        throw std::invalid_argument("stream too short for its field header");
    }
    Bytes damaged = stream;
    damaged[offset] = value;
    return damaged;
}

} // namespace

std::vector<SliceSpan> sliceSpans(const Bytes& stream) {
    if (stream.size() % 4 != 0 || stream.size() < kFirstSliceOffset + 4 ||
        wordAt(stream, 0) != kSyncWord) {
        throw std::invalid_argument("not a field stream of the encoder");
    }
    // The closing word belongs to no slice, so the scan stops in front of it.
    const size_t closingWord = stream.size() - 4;
    std::vector<SliceSpan> spans;
    size_t begin = kFirstSliceOffset;
    for (size_t position = 0; position < kSliceOrder.size(); ++position) {
        size_t end = begin;
        while (end < closingWord && wordAt(stream, end) != kSyncWord) {
            end += 4;
        }
        // This catches two sync words in a row and also a stream with too few slices: after the
        // last real slice, begin lies past the closing word, the scan does not move, and end
        // equals begin.
        if (end == begin) {
            throw std::invalid_argument("field stream with a missing slice");
        }
        spans.push_back({kSliceOrder[position], begin, end});
        begin = end + 4; // past the sync word
    }
    return spans;
}

SliceSpan sliceSpan(const Bytes& stream, int slice) {
    for (const SliceSpan& span : sliceSpans(stream)) {
        if (span.slice == slice) {
            return span;
        }
    }
    throw std::invalid_argument("no such slice number");
}

Bytes withParityByte(const Bytes& stream, uint8_t value) {
    return withByte(stream, kParityOffset, value);
}

Bytes withSecondHeaderByte(const Bytes& stream, uint8_t value) {
    return withByte(stream, kSecondByteOffset, value);
}

Bytes truncatedInsideSlice(const Bytes& stream, int slice) {
    const SliceSpan span = sliceSpan(stream, slice);
    // With a single word the half would round down to nothing and the type word would be lost too.
    if (span.words() < 2) {
        throw std::invalid_argument("slice too short to be cut inside");
    }
    // Dividing before multiplying keeps the cut on a word boundary: a slice of 7 words keeps 3,
    // which is 12 bytes.
    return Bytes(stream.begin(),
                 stream.begin() + static_cast<std::ptrdiff_t>(span.begin + span.words() / 2 * 4));
}

Bytes withInvalidChrominanceSymbol(const Bytes& stream, int slice, InvalidSymbol symbol) {
    const SliceSpan span = sliceSpan(stream, slice);
    // The first word holds the type in its top 8 bits, the quantiser in the next 16 and the first
    // payload bits in the low 8, which are dropped here.
    const uint32_t typeWord = wordAt(stream, span.begin);
    uint8_t type = static_cast<uint8_t>(typeWord >> 24);
    if (type != kChrominanceClass[0] && type != kChrominanceClass[1]) {
        type = kChrominanceClass[0];
    }
    BitWriter out;
    out.put(type, 8);
    out.put((typeWord >> 8) & 0xFFFFu, 16); // the quantiser
    if (symbol == InvalidSymbol::Code253) {
        const Code code = codeBook(tableFor(Alphabet::Chrominance, planeOfSlice(slice)))[253];
        out.put(code.bits, code.length);
    } else {
        out.put(0xFFFFu, 16);
    }
    // Type, quantiser and sixteen 1-bits make 40 bits, so padding rounds that slice up to two
    // words.
    out.padToWord();

    Bytes damaged(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(span.begin));
    for (const uint32_t word : out.words()) {
        damaged.resize(damaged.size() + 4);
        writeLe32(&damaged[damaged.size() - 4], word);
    }
    // The tail starts at the sync word after the slice, so later slices stay intact but usually
    // move, as the new slice need not be as long as the old one.
    damaged.insert(damaged.end(), stream.begin() + static_cast<std::ptrdiff_t>(span.end),
                   stream.end());
    return damaged;
}

Bytes withStraySyncWord(const Bytes& stream, int slice) {
    const SliceSpan span = sliceSpan(stream, slice);
    // Three words put the stray word at index 1, after the type word and with one payload word
    // behind it; with two words it would touch the sync word that ends the slice.
    if (span.words() < 3) {
        throw std::invalid_argument("slice too short for a word inside its payload");
    }
    Bytes damaged = stream;
    writeLe32(&damaged[span.begin + span.words() / 2 * 4], kSyncWord);
    return damaged;
}

} // namespace testkit
