// What a path names, found without opening it: a FIFO or a device behind the path is never
// touched, so asking cannot block or change anything. Symbolic links are followed.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class PathKind {
    Missing, // nothing there (also a dangling symbolic link)
    Regular, // a regular file
    Other    // a folder, FIFO, device or socket, or a path that cannot be examined
};

struct PathStatus {
    PathKind kind = PathKind::Missing;
    uint64_t size = 0; // bytes of a regular file
};

PathStatus pathStatus(const std::string& path);

// The path made absolute against the current folder, byte for byte: a relative path gets the
// current folder in front, "." and ".." are kept. Empty when the current folder is unknown.
std::string absolutePath(const std::string& path);

} // namespace platform
