// Read-only binary files with 64-bit offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile() { close(); }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens a regular file for reading. The open does not block, so a path that names (or was
    // swapped for) a FIFO or a device cannot hang it, and the check is made on the opened
    // file itself: anything but a regular file is refused.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return descriptor_ >= 0 || memory_ != nullptr; }
    // The size of the file when it was opened.
    uint64_t size() const { return size_; }

    // Sets the read position; false when the position cannot be reached.
    bool seek(uint64_t offset);
    uint64_t position() const { return position_; }
    // Reads up to length bytes at the read position; returns the bytes read (short at the end
    // of the file or on an error). Bytes inside a hole of a sparse file are zeros without
    // being read; the holes are asked of the file system as the reads come to them.
    size_t read(void* buffer, size_t length);

private:
    // A run of the file that is all data or all hole, as the file system told it.
    struct Extent {
        uint64_t start = 0;
        uint64_t end = 0;
        bool hole = false;
    };
    // True when offset .. offset + length lies inside the file and inside one hole.
    bool insideHole(uint64_t offset, size_t length);

    int descriptor_ = -1;
    const uint8_t* memory_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    Extent extent_;
};

// Makes BinaryFile::open(path) read the given bytes instead of a file, so that fuzzers and
// tests can hand tracks built in memory to code that opens paths. The bytes must stay valid
// while a file opened from them is open; a null data pointer removes the path again. One path
// at a time; not thread-safe.
void setMemoryFile(const std::string& path, const uint8_t* data, size_t size);

} // namespace platform
