// Writes a file under a temporary name beside the target and renames it into place only when
// everything was written, so that a failed write never destroys an existing file.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile(); // discards an uncommitted temporary file
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file beside path; the stream is binary. Null on failure.
    std::FILE* open(const std::string& path);
    // Flushes, closes and renames the temporary file onto the target; false on any error (the
    // target is then unchanged and the temporary file removed).
    bool commit();

private:
    void discard();

    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
};

} // namespace platform
