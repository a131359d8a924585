// Reader of FourCC-tagged chunk sequences (the body of an INFO picture header). Each chunk is
// a four-character tag, a signed 32-bit payload length and the payload; the reader copies the
// payloads of registered tags into prepared places and skips the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The 32-bit word of a four-character code as it is stored: "TIME" is the bytes T, I, M, E.
constexpr uint32_t fourCC(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24);
}

class CTagChunkReader {
public:
    // Removes every registered tag; the table keeps its memory for the next use.
    void clearTags();

    // The payload is copied to destination only when its length equals size.
    void addFixed(uint32_t tag, void* destination, uint32_t size);
    // The destination becomes the payload up to its first NUL (or the whole payload), cut to
    // capacity - 1 characters, always NUL-terminated. capacity must be at least 1.
    void addText(uint32_t tag, char* destination, size_t capacity);
    // The destination receives the start of the payload and, when length is given, its length.
    void addSpan(uint32_t tag, const uint8_t** position, int32_t* length = nullptr);

    // Walks the chunks of the body, applying every registered entry of a chunk's tag in the
    // order of registration (a tag registered twice fills both). Fails on a negative payload
    // length or a chunk reaching beyond the body; destinations already filled stay filled.
    // Fewer than 8 trailing bytes are ignored.
    bool walkChunks(const uint8_t* body, size_t length) const;

private:
    enum class Kind { Fixed, Text, Span };
    struct Entry {
        uint32_t tag;
        Kind kind;
        size_t size; // expected payload size (fixed) or capacity (text)
        void* destination;
        int32_t* length; // span only, may be null
    };
    void apply(const Entry& entry, const uint8_t* payload, int32_t length) const;

    std::vector<Entry> entries_;
};
