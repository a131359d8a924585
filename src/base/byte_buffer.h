// A growable byte buffer for pixel copies, export data and tagged metadata.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t capacity() const { return capacity_; }
    size_t length() const { return length_; }
    size_t granule() const { return granule_; }
    // Capacities are rounded up to a multiple of the granule (at least 1).
    void setGranule(size_t granule) { granule_ = granule == 0 ? 1 : granule; }

    // Makes room for n more bytes after the length in use; the new capacity is length + n
    // rounded up to the granule. Old bytes are kept. False when memory is short.
    bool reserve(size_t n);
    // Appends both blocks (a null block counts as empty); the bytes added, or -1 when memory
    // is short (the buffer is then unchanged).
    long long append(const void* first, size_t firstLength, const void* second = nullptr,
                     size_t secondLength = 0);
    // Adds n to the length after the caller wrote n bytes into reserved room (never beyond
    // the capacity).
    void advance(size_t n);
    // Removes the first k bytes; a k outside 0 ... length - 1 empties the buffer.
    void dropFront(size_t k);
    // Copies the other buffer's bytes, length and granule, growing only when too small.
    bool assign(const ByteBuffer& other);
    // Sets the length to 0 and keeps the memory.
    void clear() { length_ = 0; }

private:
    bool growTo(size_t capacity);

    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t length_ = 0;
    size_t granule_ = 1;
};
