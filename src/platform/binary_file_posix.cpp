/*
 * Serves reads from an opened regular file or from a registered block of memory. open chooses the
 * source and read follows it: a memory copy, a zero fill inside a known hole, or pread. The read
 * position is kept in the object, not in the descriptor, so the lseek calls that look for holes
 * cannot disturb it. The last extent found is remembered, so successive reads within it ask the
 * file system nothing.
 */
#include "platform/binary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct MemoryFile {
    std::string path;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

MemoryFile& memoryFile() {
    static MemoryFile file;
    return file;
}

} // namespace

void setMemoryFile(const std::string& path, const uint8_t* data, size_t size) {
    memoryFile() = {data != nullptr ? path : std::string(), data, data != nullptr ? size : 0};
}

bool BinaryFile::open(const std::string& path) {
    // Also forgets the cached extent, which would otherwise describe the previous file's holes.
    close();
    position_ = 0;
    const MemoryFile& memory = memoryFile();
    if (memory.data != nullptr && path == memory.path) {
        memory_ = memory.data;
        size_ = memory.size;
        return true;
    }
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor_ < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        close();
        return false;
    }
    size_ = static_cast<uint64_t>(status.st_size);
    return true;
}

bool BinaryFile::insideHole(uint64_t offset, size_t length) {
    // Compared by subtraction because offset + length could wrap; past this test the sum below
    // cannot. A read crossing the end of the file is left to pread, which comes back short.
    if (offset >= size_ || length > size_ - offset) {
        return false;
    }
    if (offset < extent_.start || offset >= extent_.end) {
        // Starts as data up to the end of the file, the answer that stands if neither query below
        // improves on it.
        extent_ = {offset, size_, false};
        const off_t data = lseek(descriptor_, static_cast<off_t>(offset), SEEK_DATA);
        if (data < 0 && errno == ENXIO) {
            extent_.hole = true; // no data from here to the end
        } else if (data > static_cast<off_t>(offset)) {
            // With offset 4096 and the next data at 65536, the hole is 4096 to 65536.
            extent_ = {offset, std::min(static_cast<uint64_t>(data), size_), true};
        } else if (data == static_cast<off_t>(offset)) {
            const off_t hole = lseek(descriptor_, static_cast<off_t>(offset), SEEK_HOLE);
            if (hole > data) {
                extent_.end = std::min(static_cast<uint64_t>(hole), size_);
            }
        }
        // Otherwise the file system cannot tell: everything is read.
    }
    // A read that begins in a hole but runs past its end is not zero-filled; it goes to pread
    // whole.
    return extent_.hole && offset + length <= extent_.end;
}

void BinaryFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    memory_ = nullptr;
    size_ = 0;
    extent_ = {};
}

bool BinaryFile::seek(uint64_t offset) {
    if (!isOpen() || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return false;
    }
    // Reads use pread at the kept position, so a seek only has to be representable.
    position_ = offset;
    return true;
}

size_t BinaryFile::read(void* buffer, size_t length) {
    auto* out = static_cast<char*>(buffer);
    if (memory_ != nullptr) {
        // seek accepts positions beyond the end, so these are tested first to keep the subtraction
        // from wrapping.
        const size_t done =
            position_ >= size_ ? 0
                               : static_cast<size_t>(std::min<uint64_t>(length, size_ - position_));
        if (done > 0) {
            std::memcpy(out, memory_ + position_, done);
        }
        position_ += done;
        return done;
    }
    if (descriptor_ < 0) {
        return 0;
    }
    if (insideHole(position_, length)) {
        // Nothing was ever written there: the bytes are zeros, and reading them would only
        // make the system zero pages (sparse tracks hold gigabytes of such slots).
        std::memset(out, 0, length);
        position_ += length;
        return length;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t got =
            pread(descriptor_, out + done, length - done, static_cast<off_t>(position_ + done));
        // A signal arrived before any byte was read; the same range is asked for again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero is the end of the file, negative an error; both keep the bytes already read.
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    position_ += done;
    return done;
}

} // namespace platform
