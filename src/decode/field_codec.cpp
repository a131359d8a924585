#include "decode/field_codec.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace fieldcodec {

namespace {

int threadsFromEnvironment() {
    const char* value = std::getenv("VIDORIA_DECODE_THREADS");
    return value != nullptr && std::strcmp(value, "1") == 0 ? 1 : 2;
}

std::atomic<int>& threadsSlot() {
    static std::atomic<int> threads{threadsFromEnvironment()};
    return threads;
}

// Every display line that the field did not fill copies the line below it on screen (the
// bottom line, when unfilled, the line above it). Display line d is stored at row height-1-d.
void doubleLines(const FieldCodecParams& params, int offset) {
    const size_t rowBytes = static_cast<size_t>(params.rowLength) * 3;
    const int height = params.outputHeight;
    for (int d = 1 - offset; d < height; d += 2) {
        const int source = d + 1 < height ? d + 1 : d - 1;
        std::memcpy(params.output + (height - 1 - d) * rowBytes,
                    params.output + (height - 1 - source) * rowBytes, rowBytes);
    }
}

} // namespace

int decodeThreads() {
    return threadsSlot().load(std::memory_order_relaxed);
}

void setDecodeThreads(int threads) {
    threadsSlot().store(threads <= 1 ? 1 : 2, std::memory_order_relaxed);
}

// The second field's work: on the helper its whole decode, on one thread its header and
// payloads found and later the field finished.
struct FieldCodec::SecondFieldJob {
    FieldDecoder* decoder;
    const FieldCodecParams* params;
    const SubbandLayout* layout;
    const FieldCodecCore* core;
    ErrorRecord error;
    int code = kNoField;

    static void decode(void* context) {
        auto* job = static_cast<SecondFieldJob*>(context);
        job->code = job->decoder->decode(job->params->secondField, job->params->secondLength,
                                         *job->layout, 0, *job->core, job->error);
    }
    void begin() {
        code = decoder->begin(params->secondField, params->secondLength, *layout, 0, *core, error);
    }
    void finish() { code = decoder->finish(error); }
};

// The lines of both fields in one range of field lines.
struct FieldCodec::BothFieldsPlacement {
    const FieldDecoder* fields[2];
    FieldPlacement placements[2];
    const FieldCodecCore* core;

    static void place(void* context) {
        auto* job = static_cast<BothFieldsPlacement*>(context);
        job->fields[0]->place(job->placements[0], *job->core);
        job->fields[1]->place(job->placements[1], *job->core);
    }
};

FieldCodec::FieldCodec()
    : layout625_(makeSubbandLayout(kFrameWidth, kFrameHeight625 / 2)),
      layout525_(makeSubbandLayout(kFrameWidth, kFrameHeight525 / 2)) {}

bool FieldCodec::allocate() {
    return first_.allocate() && second_.allocate();
}

bool FieldCodec::decode(FieldCodecParams& params, const FieldCodecCore& core) {
    params.error = {};
    params.errorCode = kSuccess;
    const bool standard525 = params.frameHeight == kFrameHeight525;
    if ((!standard525 && params.frameHeight != kFrameHeight625) || params.step < 0 ||
        params.step > 3 || !params.output || !allocate()) {
        params.errorCode = kNoField;
        return false;
    }
    const SubbandLayout& layout = standard525 ? layout525_ : layout625_;
    const int fieldRows = params.frameHeight / 2;
    const int width = kFrameWidth >> params.step;
    const int height = params.step == 0 ? 2 * fieldRows : params.frameHeight >> params.step;
    const int rowLength = (width + 3) & ~3;
    if (static_cast<size_t>(rowLength) * 3 * height > params.outputCapacity) {
        params.errorCode = kNoField;
        return false;
    }

    // Single fields and the reduced steps, which use the first field only, stay on this thread.
    const bool twoFields = params.step == 0 && params.secondField != nullptr;
    const bool concurrent = twoFields && decodeThreads() > 1 && helper_.start();
    SecondFieldJob second{&second_, &params, &layout, &core, {}, kNoField};
    int firstCode = kSuccess;
    if (concurrent) {
        // The halves of the placement follow when both fields are good and on different lines
        // (otherwise the helper spins once for nothing).
        helper_.run(SecondFieldJob::decode, &second, HelperThread::After::MoreOfPicture);
        firstCode = first_.decode(params.firstField, params.firstLength, layout, params.step, core,
                                  params.error);
        helper_.wait();
    } else {
        firstCode = decodeFirstOnThisThread(params, layout, core, twoFields ? &second : nullptr);
    }
    last_ = &first_;
    if (firstCode != kSuccess) {
        params.errorCode = firstCode;
        return false;
    }
    params.outputWidth = width;
    params.outputHeight = height;
    params.rowLength = rowLength;
    const size_t stride = static_cast<size_t>(rowLength) * 3;
    const int firstRows = std::min(height, fieldRows);
    const FieldPlacement firstPlacement{params.output, stride,      height,      width,
                                        firstRows,     params.step, standard525, 0};
    if (!twoFields) {
        first_.place(firstPlacement, core);
        doubleFirstField(params, standard525);
        return true;
    }
    if (!concurrent) {
        first_.place(firstPlacement, core);
        if (second.code == kSuccess) {
            second.finish();
        }
    }
    return finishSecondField(params, core, second, firstPlacement, concurrent, fieldRows);
}

void FieldCodec::doubleFirstField(const FieldCodecParams& params, bool standard525) const {
    if (params.step == 0 && params.lineDoubling) {
        const int parity = first_.info().parity;
        doubleLines(params, standard525 ? 1 - parity : parity);
    }
}

int FieldCodec::decodeFirstOnThisThread(FieldCodecParams& params, const SubbandLayout& layout,
                                        const FieldCodecCore& core, SecondFieldJob* second) {
    const int code = first_.begin(params.firstField, params.firstLength, layout, params.step, core,
                                  params.error);
    if (code != kSuccess) {
        return code;
    }
    // The payloads of both fields in one list: the two readers that take turns then each get
    // a field's largest band.
    size_t count = 0;
    const auto add = [&](std::span<SlicePayload> payloads) {
        for (SlicePayload& payload : payloads) {
            payloadList_[count++] = &payload;
        }
    };
    add(first_.payloads());
    if (second != nullptr) {
        second->begin();
        if (second->code == kSuccess) {
            add(second_.payloads());
        }
    }
    decodeSlicePayloads({payloadList_.data(), count}, core.unit);
    return first_.finish(params.error);
}

bool FieldCodec::finishSecondField(FieldCodecParams& params, const FieldCodecCore& core,
                                   SecondFieldJob& second, const FieldPlacement& firstPlacement,
                                   bool concurrent, int fieldRows) {
    if (second.code != kNoField) {
        last_ = &second_; // its header was accepted
    }
    if (second.code != kSuccess) {
        if (concurrent) {
            first_.place(firstPlacement, core);
        }
        // The first field stands alone: the other lines must not keep the previous picture.
        doubleFirstField(params, params.frameHeight == kFrameHeight525);
        params.error = second.error;
        params.errorCode = second.code;
        return false;
    }
    FieldPlacement secondPlacement = firstPlacement;
    secondPlacement.rows = fieldRows;
    // Fields of the same parity write the same lines: the second is placed over the first.
    const bool apart = second_.info().parity != first_.info().parity;
    if (concurrent && apart) {
        // Each thread places both fields' lines of one half of the picture: threads writing
        // neighbouring lines would contend for the cache lines the two lines share.
        const int half = fieldRows / 2;
        BothFieldsPlacement lower{{&first_, &second_}, {firstPlacement, secondPlacement}, &core};
        lower.placements[0].firstRow = half;
        lower.placements[1].firstRow = half;
        helper_.run(BothFieldsPlacement::place, &lower, HelperThread::After::PictureDone);
        BothFieldsPlacement upper{{&first_, &second_}, {firstPlacement, secondPlacement}, &core};
        upper.placements[0].rows = half;
        upper.placements[1].rows = half;
        BothFieldsPlacement::place(&upper);
        helper_.wait();
    } else {
        if (concurrent) {
            first_.place(firstPlacement, core);
        }
        second_.place(secondPlacement, core);
    }
    if (!apart) {
        // Neither field filled the other lines: they must not keep the previous picture.
        doubleFirstField(params, params.frameHeight == kFrameHeight525);
    }
    return true;
}

} // namespace fieldcodec
