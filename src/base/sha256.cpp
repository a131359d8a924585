/*
 * Wraps an OpenSSL digest context that is ready for data from construction on and again after each
 * finish. Callers feed it through update, and hexOf and sha256OfFile run the whole sequence for a
 * memory block or a file, the latter in chunks of 4 MiB.
 */
#include "base/sha256.h"

#include "platform/binary_file.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

struct Sha256::Context {
    EVP_MD_CTX* md = nullptr;
};

namespace {

void startDigest(EVP_MD_CTX* md) {
    if (EVP_DigestInit_ex(md, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

} // namespace

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->md = EVP_MD_CTX_new();
    if (context_->md == nullptr) {
        throw std::bad_alloc();
    }
    startDigest(context_->md);
}

// Defined here because unique_ptr can delete a Context only where that type is complete.
Sha256::~Sha256() {
    EVP_MD_CTX_free(context_->md);
}

void Sha256::update(const void* data, size_t length) {
    if (length > 0) {
        EVP_DigestUpdate(context_->md, data, length);
    }
}

Sha256::Digest Sha256::finish() {
    Digest digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_->md, digest.data(), &size);
    // A finalised context must be initialised again before it takes more data.
    startDigest(context_->md);
    return digest;
}

std::string Sha256::hex(const Digest& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (uint8_t byte : digest) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

std::string Sha256::hexOf(const void* data, size_t length) {
    Sha256 sha;
    sha.update(data, length);
    return hex(sha.finish());
}

std::optional<std::string> sha256OfFile(const std::string& path, const HashProgress& progress) {
    platform::BinaryFile file;
    if (!file.open(path)) {
        return std::nullopt;
    }
    const uint64_t total = file.size();
    std::vector<uint8_t> chunk(4u << 20);
    Sha256 sha;
    uint64_t done = 0;
    // An empty file skips the loop and yields the digest of no data.
    while (done < total) {
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(chunk.size(), total - done));
        const size_t got = file.read(chunk.data(), wanted);
        // A short read, as when the file shrinks after its size was taken, gives no result instead
        // of the hash of a part.
        if (got != wanted) {
            return std::nullopt;
        }
        sha.update(chunk.data(), got);
        done += got;
        if (progress && !progress(done, total)) {
            return std::nullopt;
        }
    }
    return Sha256::hex(sha.finish());
}
