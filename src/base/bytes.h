// Little-endian reads and writes of fixed-width numbers in byte arrays.
#pragma once

#include <cstdint>

// Assembles and splits numbers by shifts, so neither the host's byte order nor the alignment of p
// matters; the caller guarantees enough bytes, as nothing checks.
inline uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t readLe32(const uint8_t* p) {
    // Widened before shifting: a promoted p[3] of 0x80 or more would reach int's sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t readLe64(const uint8_t* p) {
    return static_cast<uint64_t>(readLe32(p)) | (static_cast<uint64_t>(readLe32(p + 4)) << 32);
}
inline void writeLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void writeLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the low byte: 0x11223344 is stored as 44 33 22 11.
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
inline void writeLe64(uint8_t* p, uint64_t v) {
    writeLe32(p, static_cast<uint32_t>(v));
    writeLe32(p + 4, static_cast<uint32_t>(v >> 32));
}
