/*
 * Classifies a path from its metadata alone and makes paths absolute by plain joining.
 */
#include "platform/path_status.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

PathStatus pathStatus(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // ENOTDIR means a file stands where the path needs a folder, so nothing can lie beneath
        // it. Other failures, such as a refused permission, give Other.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? PathKind::Missing : PathKind::Other, 0};
    }
    if (!S_ISREG(status.st_mode)) {
        return {PathKind::Other, 0};
    }
    return {PathKind::Regular, static_cast<uint64_t>(status.st_size)};
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) {
        return {};
    }
    std::string absolute(folder);
    // In the root folder getcwd already ends with a slash.
    if (absolute.back() != '/') {
        absolute += '/';
    }
    return absolute + path;
}

} // namespace platform
