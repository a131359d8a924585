#include "decode/plane_memory.h"

#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace fieldcodec {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

} // namespace

bool PlaneMemory::allocate(size_t bytes) {
    if (block_) {
        return true;
    }
    // aligned_alloc wants a multiple of the alignment; the rounding is address space only
    // where the system backs the block with small pages.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block == nullptr) {
        return false;
    }
#ifdef __linux__
    // Advice only: without huge pages the block works the same.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    std::memset(block, 0, bytes);
    block_.reset(block);
    return true;
}

} // namespace fieldcodec
