// Memory for the sample planes of the field decoders: one cleared block that starts on a 2 MiB
// boundary and is offered huge pages where the system has them (Linux, madvise), so that the
// planes of both fields of a picture (1.7 MB) lie in one page. A picture decoded after a pause,
// at the viewer's pace, otherwise starts with cold translations of over 400 small pages.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace fieldcodec {

class PlaneMemory {
public:
    // Allocates and clears `bytes` (once); false when memory is short.
    bool allocate(size_t bytes);
    // The block, or null before allocate succeeded.
    void* data() const { return block_.get(); }

private:
    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    std::unique_ptr<void, Free> block_;
};

} // namespace fieldcodec
