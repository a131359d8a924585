// The rows of the built-in text table.
#pragma once

#include <array>
#include <cstddef>

struct TextEntry {
    const char* key;
    const char* german;
    const char* english;
    const char* french;
};

inline constexpr size_t kTextTableRows = 204;

extern const std::array<TextEntry, kTextTableRows> kTextTable;
