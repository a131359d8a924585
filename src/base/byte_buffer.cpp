/*
 * Keeps one malloc-family block in which the first length_ bytes are in use and length_ never
 * exceeds capacity_. Growth goes through growTo, which never shrinks the block; the length changes
 * only after the room is secured.
 */
#include "base/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

ByteBuffer::~ByteBuffer() {
    std::free(data_);
}

bool ByteBuffer::growTo(size_t capacity) {
    if (capacity <= capacity_) {
        return true;
    }
    // On failure realloc leaves the old block valid, so data_ is replaced only after success and
    // the contents survive.
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) {
        return false;
    }
    data_ = static_cast<uint8_t*>(grown);
    capacity_ = capacity;
    return true;
}

bool ByteBuffer::reserve(size_t n) {
    const size_t limit = std::numeric_limits<size_t>::max();
    if (n > limit - length_) {
        return false;
    }
    const size_t needed = length_ + n;
    // With granule 16 and 20 bytes needed, the remainder is 4, so 12 are added and the capacity
    // becomes 32.
    const size_t remainder = needed % granule_;
    if (remainder != 0 && granule_ - remainder > limit - needed) {
        return false;
    }
    const size_t rounded = remainder == 0 ? needed : needed + (granule_ - remainder);
    return growTo(rounded);
}

// Neither block may point into this buffer, since reserve can move the bytes before they are
// copied.
long long ByteBuffer::append(const void* first, size_t firstLength, const void* second,
                             size_t secondLength) {
    if (first == nullptr) {
        firstLength = 0;
    }
    if (second == nullptr) {
        secondLength = 0;
    }
    if (secondLength > std::numeric_limits<size_t>::max() - firstLength) {
        return -1;
    }
    const size_t added = firstLength + secondLength;
    if (added > static_cast<size_t>(std::numeric_limits<long long>::max()) || !reserve(added)) {
        return -1;
    }
    if (firstLength > 0) {
        std::memcpy(data_ + length_, first, firstLength);
    }
    if (secondLength > 0) {
        std::memcpy(data_ + length_ + firstLength, second, secondLength);
    }
    length_ += added;
    return static_cast<long long>(added);
}

void ByteBuffer::advance(size_t n) {
    // Comparing n with the free room avoids the overflow that length_ + n could have.
    length_ = n > capacity_ - length_ ? capacity_ : length_ + n;
}

void ByteBuffer::dropFront(size_t k) {
    if (k >= length_) {
        length_ = 0;
        return;
    }
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(data_, data_ + k, length_ - k);
    length_ -= k;
}

bool ByteBuffer::assign(const ByteBuffer& other) {
    if (&other == this) {
        return true;
    }
    if (!growTo(other.length_)) {
        return false;
    }
    if (other.length_ > 0) {
        std::memcpy(data_, other.data_, other.length_);
    }
    length_ = other.length_;
    granule_ = other.granule_;
    return true;
}
