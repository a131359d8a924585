/*
 * Computes three checksums, each from a lazily built table indexed by the next input byte combined
 * with the running value. The CRC-32 has two stages that share one register value: folding takes
 * the leading 16-byte blocks of long inputs where the processor allows it, and slicing takes the
 * rest, or everything.
 */
#include "base/checksums.h"

#include "base/crc32_folding.h"
#include "platform/cpu_features.h"

#include <array>

namespace {

const std::array<uint16_t, 256>& crc16Table() {
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned value = i << 8;
            for (int bit = 0; bit < 8; ++bit) {
                // Only bit 15 is tested, so bits shifted above it do no harm and the final cast
                // drops them. Entry 1 shifts up to 0x8000 in seven steps and becomes 0x8005 in the
                // eighth.
                value = (value & 0x8000) != 0 ? (value << 1) ^ 0x8005 : value << 1;
            }
            t[i] = static_cast<uint16_t>(value);
        }
        return t;
    }();
    return table;
}

// Tables for eight bytes at a time: table k gives the remainder of a byte followed by k zero
// bytes; table 0 is the ordinary byte table.
using Crc32Tables = std::array<std::array<uint32_t, 256>, 8>;

const Crc32Tables& crc32Tables() {
    static const Crc32Tables tables = [] {
        Crc32Tables t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 0x80000000u) != 0 ? (value << 1) ^ 0x04C11DB7u : value << 1;
            }
            t[0][i] = value;
        }
        for (size_t k = 1; k < t.size(); ++k) {
            for (uint32_t i = 0; i < 256; ++i) {
                // Appends one zero byte to the previous table's remainder: the low three bytes
                // move up, and the byte pushed out at the top is reduced through table 0.
                t[k][i] = (t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 24];
            }
        }
        return t;
    }();
    return tables;
}

// Goes on from the register value `crc` over `length` bytes, eight at a time.
uint32_t crc32BySlicing(uint32_t crc, const uint8_t* data, size_t length) {
    const auto& t = crc32Tables();
    const auto bigEndian32 = [](const uint8_t* p) {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    };
    size_t i = 0;
    // Eight bytes a step: the first four combine with the remainder so far, the last four
    // enter on their own; eight independent lookups.
    for (; i + 8 <= length; i += 8) {
        const uint32_t high = crc ^ bigEndian32(data + i);
        const uint32_t low = bigEndian32(data + i + 4);
        // The table number is the count of bytes that still follow in the group: seven after the
        // first byte, none after the last.
        crc = t[7][high >> 24] ^ t[6][(high >> 16) & 0xFF] ^ t[5][(high >> 8) & 0xFF] ^
              t[4][high & 0xFF] ^ t[3][low >> 24] ^ t[2][(low >> 16) & 0xFF] ^
              t[1][(low >> 8) & 0xFF] ^ t[0][low & 0xFF];
    }
    // Takes the last 0 to 7 bytes one at a time.
    for (; i < length; ++i) {
        crc = (crc << 8) ^ t[0][((crc >> 24) ^ data[i]) & 0xFF];
    }
    return crc;
}

#if VIDORIA_SIMD_X86
bool processorCanFold() {
    static const bool canFold = platform::cpuHasPclmulAndSse41();
    return canFold;
}
#endif

const std::array<uint8_t, 256>& earlyTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned value = i;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 0x80) != 0 ? ((value << 1) ^ 0x85) & 0xFF : (value << 1) & 0xFF;
            }
            t[i] = static_cast<uint8_t>(value);
        }
        return t;
    }();
    return table;
}

} // namespace

uint16_t crc16Umts(const uint8_t* data, size_t length, uint16_t crc) {
    const auto& table = crc16Table();
    for (size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    }
    return crc;
}

uint32_t crc32Bzip2(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    size_t folded = 0;
#if VIDORIA_SIMD_X86
    if (length >= kCrc32FoldMinimum && processorCanFold()) {
        // crc32Fold works on whole 16-byte blocks and loads the first 64 bytes unconditionally. A
        // length of 100 folds 96 bytes and leaves 4 for slicing.
        folded = length & ~size_t{15};
        crc = crc32Fold(crc, data, folded);
    }
#endif
    // The register passes between the stages without the final XOR, which is applied once at the
    // end. Without folding, folded is 0 and slicing starts at the first byte.
    return crc32BySlicing(crc, data + folded, length - folded) ^ 0xFFFFFFFFu;
}

uint8_t earlyHeaderCheck(const uint8_t* data, size_t length) {
    const auto& table = earlyTable();
    uint8_t check = 0;
    for (size_t i = 0; i < length; ++i) {
        // Unlike the CRC steps above, the old check is also XORed into the result unshifted. From
        // 0, a byte 1 gives T[1] = 0x85; a second byte 1 then gives 0x85 ^ T[0x84].
        check = static_cast<uint8_t>(check ^ table[(check ^ data[i]) & 0xFF]);
    }
    return check;
}
