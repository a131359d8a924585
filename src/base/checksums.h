// The three checksums of tracks and pictures, table-driven; the CRC-32 of longer inputs is
// folded by carry-less multiplication where the processor has it (crc32_folding.h). Each table
// is built once, on first use, and may be used from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/UMTS: polynomial 0x8005, initial value 0, not reflected, no final XOR. Protects the
// version-5 track header and the version-1 picture header. Pass the previous result to go on.
uint16_t crc16Umts(const uint8_t* data, size_t length, uint16_t crc = 0);

// CRC-32/BZIP2: polynomial 0x04C11DB7, initial value and final XOR 0xFFFFFFFF, not reflected.
// The data checksum of a picture.
uint32_t crc32Bzip2(const uint8_t* data, size_t length);

// The recorder's own 8-bit check of the early track header: check = check ^ T[check ^ b],
// T built from the polynomial 0x85 most-significant bit first, no final XOR.
uint8_t earlyHeaderCheck(const uint8_t* data, size_t length);
