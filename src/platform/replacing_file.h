// The output file of an export, written so that a failed write never destroys what was there:
// - a new path or an existing regular file is written under a temporary name beside it and
//   renamed into place only when everything was written; an existing file keeps its
//   permission bits;
// - a symbolic link is followed and its final target replaced the same way (the link stays);
// - an existing path that is not a regular file (a device, a FIFO) is written directly and
//   never replaced; a FIFO that no process reads is refused instead of waited for;
// - kStandardOutput writes to the process's standard output.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The output name that stands for standard output.
inline constexpr const char* kStandardOutput = "-";

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile(); // discards an uncommitted temporary file
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The stream to write to (binary); null on failure, with the reason in error().
    std::FILE* open(const std::string& path);
    // Flushes and closes the stream and renames the temporary file onto the target; false on
    // any error (the target is then unchanged and the temporary file removed), with the
    // reason in error(). The file is synced to disk first unless sync() did it.
    bool commit();
    // Flushes the stream and waits until the file is on disk, keeping it uncommitted; on
    // failure gives it up as commit() does. Writers of many files sync them on several threads
    // at once and then commit them together.
    bool sync();
    // Gives the write up: the temporary file is removed and error() holds the stream's error
    // (empty when the stream itself did not fail). Returns false.
    bool abandon();
    // The temporary file being written, for writers that open it by name themselves (and must
    // have closed it before commit); empty when the target is written directly.
    const std::string& temporaryPath() const { return temporary_; }
    // The system's reason for the last failure, empty when there was none.
    const std::string& error() const { return error_; }

private:
    enum class Mode { Replace, Direct, StandardOutput };
    bool fail(int number);
    // The stream over an open descriptor (closed again on failure).
    std::FILE* attach(int descriptor);
    void discard();

    std::FILE* file_ = nullptr;
    Mode mode_ = Mode::Replace;
    bool synced_ = false;
    std::string target_;
    std::string temporary_;
    std::string error_;
};

// Makes the names in a folder durable after files were renamed into it (syncs the folder);
// false with the system's reason.
bool syncFolder(const std::string& folder, std::string* reason);

// Makes SIGINT, SIGTERM and SIGHUP remove every temporary file of an uncommitted
// ReplacingFile before the process ends as the signal says.
void removeTemporaryFilesOnSignal();

// An anonymous file for reading and writing in the folder of besidePath (so that large
// scratch data lands on the same disk as the output); removed when closed. Null on failure.
std::FILE* openScratchFile(const std::string& besidePath);

} // namespace platform
