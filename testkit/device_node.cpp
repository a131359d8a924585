/*
 * Creates a character device node in a folder and returns its path only after a trial open for
 * writing has succeeded; otherwise the caller gets an empty optional.
 */
#include "testkit/device_node.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testkit {

std::optional<std::filesystem::path> makeDeviceNode(const std::filesystem::path& folder,
                                                    const char* name, MemoryDevice device) {
    // Major 1 holds the memory devices: 3 is null, 7 is full.
    const unsigned minor = device == MemoryDevice::Null ? 3 : 7;
    const std::filesystem::path node = folder / name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        return std::nullopt;
    }
    // On a nodev mount mknod can succeed while opening is refused, which only this trial shows.
    const int probe = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) {
        ::unlink(node.c_str());
        return std::nullopt;
    }
    ::close(probe);
    return node;
}

} // namespace testkit
