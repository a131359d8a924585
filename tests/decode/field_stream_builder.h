// A small writer of field streams for the decoder tests: bits MSB-first into 32-bit
// little-endian words, sync words, the field header, slice headers and coded symbols.
#pragma once

#include "decode/code_tables.h"
#include "decode/subband_layout.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace fieldtest {

class BitWriter {
public:
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            current_ = current_ << 1 | ((value >> i) & 1);
            if (++used_ == 32) {
                words_.push_back(current_);
                current_ = 0;
                used_ = 0;
            }
        }
    }
    void align() {
        if (used_ > 0) {
            put(0, 32 - used_);
        }
    }
    void word(uint32_t w) {
        align();
        words_.push_back(w);
    }
    void code(const fieldcodec::CodeTable& table, uint8_t symbol) {
        const auto c = table.codeOf(symbol);
        put(c.bits, c.length);
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        auto all = words_;
        if (used_ > 0) {
            all.push_back(current_ << (32 - used_));
        }
        for (uint32_t w : all) {
            for (int i = 0; i < 4; ++i) {
                out.push_back(static_cast<uint8_t>(w >> (8 * i)));
            }
        }
        return out;
    }
    size_t wordCount() const { return words_.size() + (used_ > 0 ? 1 : 0); }

private:
    std::vector<uint32_t> words_;
    uint32_t current_ = 0;
    int used_ = 0;
};

using Payload = std::function<void(BitWriter&)>;

struct CodedSlice {
    uint8_t type;
    uint16_t quantiser;
    Payload payload;
};

// A whole field: every slice not given is empty (type 0x8F). A trailing zero word keeps the
// last slice's sync word valid. The parity byte is byte 7 of the stream, the byte that must
// be zero byte 6 (the most significant bytes of word 1).
// payloadWords, when given, receives the word index at which each coded slice's type byte
// starts.
inline std::vector<uint8_t> buildField(int parity, const std::map<int, CodedSlice>& slices,
                                       std::map<int, size_t>* payloadWords = nullptr) {
    BitWriter w;
    w.word(0xFFFFFFFF);
    w.put(static_cast<uint32_t>(0x40 | parity), 8);
    w.put(0, 8);
    for (int i = 0; i < 14; ++i) {
        w.put(0x10 + i, 8);
    }
    for (int position = 0; position < fieldcodec::kSlices; ++position) {
        const int slice = fieldcodec::kSliceOrder[position];
        if (position > 0) {
            w.word(0xFFFFFFFF);
        }
        const auto it = slices.find(slice);
        if (it == slices.end()) {
            w.put(0x8F, 8);
            w.put(0, 16);
            continue;
        }
        if (payloadWords) {
            (*payloadWords)[slice] = w.wordCount();
        }
        w.put(it->second.type, 8);
        w.put(it->second.quantiser, 16);
        it->second.payload(w);
    }
    w.word(0);
    return w.bytes();
}

// Luminance values -123..123 (0 as a run of one zero), each by its direct symbol.
inline Payload lumaValues(std::vector<int> values) {
    return [values](BitWriter& w) {
        for (int v : values) {
            w.code(fieldcodec::luminanceTable(), static_cast<uint8_t>(v == 0 ? 252 : v + 128));
        }
    };
}

} // namespace fieldtest
