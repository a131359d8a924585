/*
 * Copies selected payloads out of a sequence of length-prefixed chunks. Destinations are
 * registered first; walkChunks then checks the bounds of each chunk it reaches and hands the
 * payload to apply for every entry with that tag. The entries hold bare pointers, so the
 * destinations must outlive the walk, and a span points into the body itself.
 */
#include "header/tag_chunk_reader.h"

#include "base/bytes.h"

#include <cstring>

void CTagChunkReader::clearTags() {
    entries_.clear();
}

void CTagChunkReader::addFixed(uint32_t tag, void* destination, uint32_t size) {
    entries_.push_back({tag, Kind::Fixed, size, destination, nullptr});
}

void CTagChunkReader::addText(uint32_t tag, char* destination, size_t capacity) {
    entries_.push_back({tag, Kind::Text, capacity, destination, nullptr});
}

void CTagChunkReader::addSpan(uint32_t tag, const uint8_t** position, int32_t* length) {
    entries_.push_back({tag, Kind::Span, 0, static_cast<void*>(position), length});
}

void CTagChunkReader::apply(const Entry& entry, const uint8_t* payload, int32_t length) const {
    const auto size = static_cast<size_t>(length);
    switch (entry.kind) {
    case Kind::Fixed:
        // A payload of another length leaves the destination's earlier value in place, and the
        // walk goes on.
        if (size == entry.size) {
            std::memcpy(entry.destination, payload, size);
        }
        break;
    case Kind::Text: {
        if (entry.size == 0) {
            break;
        }
        const void* nul = std::memchr(payload, 0, size);
        size_t count = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - payload) : size;
        // One byte is kept for the terminator: with capacity 32, a 40-byte payload without a NUL
        // is cut to 31 characters.
        if (count > entry.size - 1) {
            count = entry.size - 1;
        }
        char* text = static_cast<char*>(entry.destination);
        std::memcpy(text, payload, count);
        text[count] = '\0';
        break;
    }
    case Kind::Span:
        *static_cast<const uint8_t**>(entry.destination) = payload;
        if (entry.length) {
            *entry.length = length;
        }
        break;
    }
}

bool CTagChunkReader::walkChunks(const uint8_t* body, size_t length) const {
    size_t offset = 0;
    while (length - offset >= 8) {
        const uint32_t tag = readLe32(body + offset);
        const auto payloadLength = static_cast<int32_t>(readLe32(body + offset + 4));
        // The sign is tested first because the cast would turn -1 into a huge size. With length 20
        // and offset 0, a payload of 12 bytes fits and 13 fails.
        if (payloadLength < 0 || static_cast<size_t>(payloadLength) > length - offset - 8) {
            return false;
        }
        const uint8_t* payload = body + offset + 8;
        for (const Entry& entry : entries_) {
            if (entry.tag == tag) {
                apply(entry, payload, payloadLength);
            }
        }
        offset += 8 + static_cast<size_t>(payloadLength);
    }
    return true;
}
