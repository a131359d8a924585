#include "platform/replacing_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Names of the temporary files not yet committed, for the signal handler: lock-free slots,
// each holding a name the slot owns.
static_assert(std::atomic<char*>::is_always_lock_free);
// A batch export keeps a window of files open at once.
std::array<std::atomic<char*>, 512> pendingTemporaries{};

void rememberTemporary(const std::string& name) {
    char* copy = strdup(name.c_str());
    for (std::atomic<char*>& slot : pendingTemporaries) {
        char* expected = nullptr;
        if (copy != nullptr && slot.compare_exchange_strong(expected, copy)) {
            return;
        }
    }
    std::free(copy); // more files at once than slots: this one is not removed on a signal
}

void forgetTemporary(const std::string& name) {
    for (std::atomic<char*>& slot : pendingTemporaries) {
        char* held = slot.load();
        if (held != nullptr && name == held && slot.compare_exchange_strong(held, nullptr)) {
            std::free(held);
            return;
        }
    }
}

extern "C" void removeTemporariesAndStop(int signalNumber) {
    for (std::atomic<char*>& slot : pendingTemporaries) {
        if (const char* name = slot.load()) {
            unlink(name);
        }
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// What a path names after its symbolic links were followed.
struct ResolvedPath {
    std::string path;
    bool exists = false;
    struct stat status {};
};

// Follows symbolic links the way open would (at most 40), so that the target is replaced and
// the link stays. A dangling link resolves to the path it points to. False with errno set.
bool resolveLinks(const std::string& path, ResolvedPath& out) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                return false;
            }
            out = {current, false, {}};
            return true;
        }
        if (!S_ISLNK(status.st_mode)) {
            out = {current, true, status};
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t length = readlink(current.c_str(), link.data(), link.size() - 1);
        if (length < 0) {
            return false;
        }
        const std::filesystem::path target(std::string(link.data(), static_cast<size_t>(length)));
        current = target.is_absolute()
                      ? target.string()
                      : (std::filesystem::path(current).parent_path() / target).string();
    }
    errno = ELOOP;
    return false;
}

// Creates a file from a mkstemp pattern; its name goes to name. -1 with errno set.
int makeTemporary(const std::string& pattern, std::string& name) {
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = mkstemp(buffer.data());
    if (descriptor >= 0) {
        name = buffer.data();
    }
    return descriptor;
}

mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::fail(int number) {
    error_ = std::strerror(number != 0 ? number : EIO);
    discard();
    return false;
}

std::FILE* ReplacingFile::attach(int descriptor) {
    file_ = fdopen(descriptor, "wb");
    if (file_ == nullptr) {
        const int number = errno;
        ::close(descriptor);
        fail(number);
    }
    return file_;
}

std::FILE* ReplacingFile::open(const std::string& path) {
    discard();
    error_.clear();
    if (path == kStandardOutput) {
        mode_ = Mode::StandardOutput;
        file_ = stdout;
        return file_;
    }
    ResolvedPath resolved;
    if (!resolveLinks(path, resolved)) {
        fail(errno);
        return nullptr;
    }
    target_ = resolved.path;
    if (resolved.exists && !S_ISREG(resolved.status.st_mode)) {
        // Without O_NONBLOCK a FIFO that nobody reads would block the open for ever.
        const int descriptor =
            ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) {
            if (errno == ENXIO) {
                error_ = "no process reads the FIFO";
            } else {
                fail(errno);
            }
            return nullptr;
        }
        if (fstat(descriptor, &resolved.status) == 0 && !S_ISREG(resolved.status.st_mode)) {
            fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            mode_ = Mode::Direct;
            return attach(descriptor);
        }
        // The path became a regular file meanwhile: replace it like any other.
        ::close(descriptor);
    }
    mode_ = Mode::Replace;
    synced_ = false;
    const int descriptor = makeTemporary(target_ + ".XXXXXX", temporary_);
    if (descriptor < 0) {
        fail(errno);
        return nullptr;
    }
    rememberTemporary(temporary_);
    // mkstemp creates the file for the owner only: give it the existing file's permission bits
    // or those a new file gets.
    fchmod(descriptor, resolved.exists ? resolved.status.st_mode & 0777 : newFileMode());
    return attach(descriptor);
}

bool ReplacingFile::sync() {
    if (file_ == nullptr) {
        return false;
    }
    errno = 0;
    if (std::ferror(file_) != 0 || std::fflush(file_) != 0) {
        return fail(errno);
    }
    if (mode_ == Mode::Replace && !synced_) {
        if (fsync(fileno(file_)) != 0) {
            return fail(errno);
        }
        synced_ = true;
    }
    return true;
}

bool ReplacingFile::commit() {
    if (!sync()) {
        return false;
    }
    if (mode_ == Mode::StandardOutput) {
        file_ = nullptr;
        return true;
    }
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0 ||
        (mode_ == Mode::Replace && std::rename(temporary_.c_str(), target_.c_str()) != 0)) {
        return fail(errno);
    }
    forgetTemporary(temporary_);
    temporary_.clear();
    return true;
}

bool ReplacingFile::abandon() {
    const int number = errno;
    const bool streamFailed = file_ != nullptr && std::ferror(file_) != 0;
    discard();
    error_ = streamFailed ? std::strerror(number != 0 ? number : EIO) : "";
    return false;
}

void ReplacingFile::discard() {
    if (file_ != nullptr && mode_ != Mode::StandardOutput) {
        std::fclose(file_);
    }
    file_ = nullptr;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        forgetTemporary(temporary_);
        temporary_.clear();
    }
}

bool syncFolder(const std::string& folder, std::string* reason) {
    const int descriptor =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0 && fsync(descriptor) == 0) {
        ::close(descriptor);
        return true;
    }
    if (reason != nullptr) {
        *reason = std::strerror(errno);
    }
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return false;
}

void removeTemporaryFilesOnSignal() {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndStop;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

std::FILE* openScratchFile(const std::string& besidePath) {
    std::filesystem::path folder = std::filesystem::path(besidePath).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // File systems without O_TMPFILE: a named file, unlinked at once.
        std::string name;
        descriptor = makeTemporary((folder / ".vidoria-scratch.XXXXXX").string(), name);
        if (descriptor < 0) {
            return nullptr;
        }
        unlink(name.c_str());
    }
    std::FILE* file = fdopen(descriptor, "w+b");
    if (file == nullptr) {
        ::close(descriptor);
    }
    return file;
}

} // namespace platform
