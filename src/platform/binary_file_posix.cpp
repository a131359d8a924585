#include "platform/binary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<uint64_t> fileSize(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(status.st_size);
}

bool BinaryFile::open(const std::string& path) {
    close();
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    position_ = 0;
    return descriptor_ >= 0;
}

void BinaryFile::close() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool BinaryFile::seek(uint64_t offset) {
    if (descriptor_ < 0 || offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return false;
    }
    // Reads use pread at the kept position, so a seek only has to be representable.
    position_ = offset;
    return true;
}

size_t BinaryFile::read(void* buffer, size_t length) {
    if (descriptor_ < 0) {
        return 0;
    }
    size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < length) {
        const ssize_t got =
            pread(descriptor_, out + done, length - done, static_cast<off_t>(position_ + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    position_ += done;
    return done;
}

} // namespace platform
