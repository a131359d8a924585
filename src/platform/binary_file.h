// Read-only binary files with 64-bit offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The size of a regular file, or nothing when its status cannot be read.
std::optional<uint64_t> fileSize(const std::string& path);

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile() { close(); }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return descriptor_ >= 0; }

    // Sets the read position; false when the position cannot be reached.
    bool seek(uint64_t offset);
    uint64_t position() const { return position_; }
    // Reads up to length bytes at the read position; returns the bytes read (short at the end
    // of the file or on an error).
    size_t read(void* buffer, size_t length);

private:
    int descriptor_ = -1;
    uint64_t position_ = 0;
};

} // namespace platform
