// Work on many items by several threads whose results are taken in order: item i is produced
// on some worker thread into slot i mod window, and taken on the calling thread once it and
// every item before it are done. At most window items are ahead of the one taken next, so the
// memory the slots hold stays bounded however many items there are.
#pragma once

#include <cstdint>
#include <functional>

namespace video {

struct OrderedWork {
    int64_t items = 0;
    int workers = 1;
    int window = 1; // slots; at least workers for all of them to be busy
    // Runs on a worker thread: produce item into slot (the slots are the caller's).
    std::function<void(int worker, int64_t item, int slot)> produce;
    // Runs on the calling thread, in the order of the items; false stops the work (no further
    // item is taken, the workers finish the one they hold).
    std::function<bool(int64_t item, int slot)> take;
};

// True when every item was taken, false when take stopped the work.
bool runOrdered(const OrderedWork& work);

} // namespace video
