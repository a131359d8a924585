// SHA-256 through the system's cryptographic library (streamed, so a track of any size is
// hashed in constant memory; the processor's SHA extensions are used where it has them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, size_t length);
    // Ends the hash and starts a new one; the digest of everything updated since the last end.
    Digest finish();

    // 64 lowercase hexadecimal digits.
    static std::string hex(const Digest& digest);
    static std::string hexOf(const void* data, size_t length);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// Called after each chunk with the bytes hashed so far and the file's size; returning false
// cancels the hash.
using HashProgress = std::function<bool(uint64_t done, uint64_t total)>;

// The SHA-256 of a regular file as 64 lowercase hexadecimal digits; nothing when the file cannot
// be opened or read whole, or when progress cancelled it.
std::optional<std::string> sha256OfFile(const std::string& path, const HashProgress& progress = {});
