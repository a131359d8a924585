// The small integer hash of the synthetic scenes, so that noise is the same everywhere without
// a random engine.
#pragma once

#include <cstdint>

namespace testkit {

inline uint32_t sceneHash(uint32_t x, uint32_t y, uint32_t frame) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ frame * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

} // namespace testkit
