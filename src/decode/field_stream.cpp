#include "decode/field_stream.h"

namespace fieldcodec {

void FieldStream::seekWord(size_t index) {
    next_ = index < words_ ? index : words_;
    cache_ = 0;
    bits_ = 0;
    stop_ = StreamStop::None;
}

} // namespace fieldcodec
