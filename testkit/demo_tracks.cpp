#include "testkit/demo_tracks.h"

#include "base/bytes.h"
#include "base/checksums.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace testkit {

namespace {

// One picture record before it is placed in a slot.
struct Record {
    Bytes header;
    Bytes data;
    int32_t lengthWord;
};

using RecordSink = std::function<void(Record)>;

// Frames are one second apart from 15.07.2005 08:00:00 on; both header specs have the same
// time, number and camera fields.
template <typename HeaderSpec> void stampFrame(HeaderSpec& spec, int frame, int camera) {
    const int seconds = 8 * 3600 + frame;
    spec.year = 2005;
    spec.month = 7;
    spec.day = 15 + seconds / 86400;
    spec.hour = seconds / 3600 % 24;
    spec.minute = seconds / 60 % 60;
    spec.second = seconds % 60;
    spec.pictureNumber = static_cast<uint32_t>(frame + 1);
    spec.firstPictureNumber = 1;
    spec.lastPictureNumber = 0x7FFFFFFF;
    spec.camera = static_cast<uint8_t>(camera);
    spec.serialNumber = "ORL-20050715";
}

TypedHeaderSpec typedSpec(int frame, int camera, VideoStandard standard) {
    TypedHeaderSpec spec;
    stampFrame(spec, frame, camera);
    spec.type = headerType(standard);
    spec.cameraName = "Camera " + std::to_string(camera + 1);
    spec.infoText = "Synthetic scene, frame " + std::to_string(frame + 1);
    spec.width = 720;
    spec.height = static_cast<uint16_t>(frameHeight(standard));
    return spec;
}

// The memory of one frame, kept from frame to frame.
struct FrameBuffers {
    SceneFrame scene;
    YCbCrFrame ycbcr;
};

// The two fields of a frame of the moving scene. Damage 1 changes the first field after its
// checksum was taken; 2, 3 and 4 give the second field a stream cut inside a slice, no data,
// or a data length beyond the slot.
void addFrame(const RecordSink& records, FrameBuffers& buffers, int frame, int camera,
              VideoStandard standard, int damage) {
    SceneFrame& scene = buffers.scene;
    renderScene(scene, frame * 5 + camera * 97, 720, frameHeight(standard), SceneStyle::Realistic);
    YCbCrFrame& ycbcr = buffers.ycbcr;
    ycbcrFromRgb(scene.rgb.data(), scene.width, scene.height, ycbcr);
    const EncoderSettings settings;
    for (int field = 0; field < 2; ++field) {
        const Bytes stream = encodeField(ycbcr, field, settings);
        TypedHeaderSpec spec = typedSpec(frame, camera, standard);
        spec.milliseconds = static_cast<uint16_t>(field);
        spec.flags = field == 0 ? kFirstFieldFlag | kFieldPictureFlag : kFieldPictureFlag;
        spec.dataChecksum = crc32Bzip2(stream.data(), stream.size());
        Bytes data = stream;
        if (field == 0 && damage == 1) {
            data[data.size() / 2] ^= 0x10; // the picture no longer matches its checksum
        }
        auto lengthWord = static_cast<int32_t>(data.size());
        if (field == 1 && damage == 2) {
            data = truncatedInsideSlice(data, 20);
            lengthWord = static_cast<int32_t>(data.size());
        } else if (field == 1 && damage == 3) {
            lengthWord = 0; // no picture data
        } else if (field == 1 && damage == 4) {
            lengthWord = 0x7FFFFFF0; // reaches beyond the slot
        }
        records({typedHeader(spec), data, lengthWord});
    }
}

void addJpeg(const RecordSink& records, int frame, int camera) {
    const SceneFrame scene = renderScene(frame * 5, 720, 288);
    EarlyHeaderSpec spec;
    stampFrame(spec, frame, camera);
    spec.infoText = "JPEG picture " + std::to_string(frame + 1);
    Bytes jpeg = encodeJpeg(scene.rgb, scene.width, scene.height, 85);
    records({earlyHeader(spec), jpeg, static_cast<int32_t>(jpeg.size())});
}

// Hands every record of the track to the sink, oldest first.
void makeRecords(const DemoTrackSpec& spec, const std::function<void(int, int)>& progress,
                 const RecordSink& records) {
    const int cameras = std::max(1, std::min(spec.cameras, 24));
    const VideoStandard standard =
        spec.preset == DemoPreset::Ntsc ? VideoStandard::Lines525 : VideoStandard::Lines625;
    FrameBuffers buffers;
    for (int frame = 0; frame < spec.pictures; ++frame) {
        const int camera = frame % cameras;
        if (spec.preset == DemoPreset::Mixed && frame % 4 == 1) {
            addJpeg(records, frame, camera);
        } else if (spec.preset == DemoPreset::Mixed && frame % 8 == 3) {
            Bytes info = infoHeader({infoChunk("DTYP", Bytes{'M', 'P', 'G', '2'})});
            records({info, Bytes(2000, 0), 2000});
        } else if (spec.preset == DemoPreset::Mixed && frame % 8 == 7) {
            records({snakeHeader(static_cast<uint32_t>(frame), 0), Bytes(64, 0), 64});
        } else {
            const bool damaged = spec.preset == DemoPreset::Damaged;
            addFrame(records, buffers, frame, camera, standard, damaged ? frame % 5 : 0);
        }
        if (progress) {
            progress(frame + 1, spec.pictures);
        }
    }
}

// The scratch file holds each record as its 512-byte header, its length word, the size of
// its data (32 bits each) and the data.
constexpr size_t kScratchHead = 520;

bool writeAll(std::FILE* file, const uint8_t* bytes, size_t length) {
    return std::fwrite(bytes, 1, length, file) == length;
}

bool readAll(std::FILE* file, uint8_t* bytes, size_t length) {
    return std::fread(bytes, 1, length, file) == length;
}

bool spool(std::FILE* scratch, const Record& record) {
    uint8_t head[kScratchHead] = {};
    std::copy_n(record.header.begin(), std::min<size_t>(record.header.size(), 512), head);
    writeLe32(head + 512, static_cast<uint32_t>(record.lengthWord));
    writeLe32(head + 516, static_cast<uint32_t>(record.data.size()));
    return writeAll(scratch, head, sizeof head) &&
           writeAll(scratch, record.data.data(), record.data.size());
}

// Reads the next record of the scratch file into slot (cleared, slot size bytes).
bool unspool(std::FILE* scratch, Bytes& slot) {
    uint8_t head[kScratchHead];
    if (!readAll(scratch, head, sizeof head)) {
        return false;
    }
    std::fill(slot.begin(), slot.end(), 0);
    std::copy_n(head, std::min<size_t>(516, slot.size()), slot.begin());
    const uint32_t size = readLe32(head + 516);
    const size_t kept = std::min<size_t>(size, slot.size() > 516 ? slot.size() - 516 : 0);
    return readAll(scratch, slot.data() + 516, kept) &&
           std::fseek(scratch, static_cast<long>(size - kept), SEEK_CUR) == 0;
}

// Moves the scratch file to the start of record index.
bool seekRecord(std::FILE* scratch, size_t index) {
    if (std::fseek(scratch, 0, SEEK_SET) != 0) {
        return false;
    }
    for (size_t i = 0; i < index; ++i) {
        uint8_t head[kScratchHead];
        if (!readAll(scratch, head, sizeof head) ||
            std::fseek(scratch, static_cast<long>(readLe32(head + 516)), SEEK_CUR) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool parseDemoPreset(const std::string& name, DemoPreset& preset) {
    static const std::pair<const char*, DemoPreset> kPresets[] = {
        {"demo", DemoPreset::Demo},   {"pal", DemoPreset::Pal},         {"ntsc", DemoPreset::Ntsc},
        {"mixed", DemoPreset::Mixed}, {"damaged", DemoPreset::Damaged},
    };
    for (const auto& [text, value] : kPresets) {
        if (name == text) {
            preset = value;
            return true;
        }
    }
    return false;
}

bool writeDemoTrack(const DemoTrackSpec& spec, std::FILE* out, std::FILE* scratch,
                    const std::function<void(int, int)>& progress) {
    size_t count = 0;
    size_t largest = 0;
    bool spooled = true;
    makeRecords(spec, progress, [&](Record record) {
        spooled = spooled && spool(scratch, record);
        largest = std::max(largest, 516 + record.data.size());
        ++count;
    });
    if (!spooled || count == 0) {
        return false;
    }
    TrackHeaderSpec head;
    head.slotSizeKiB = static_cast<uint16_t>(std::min<size_t>((largest + 1023) / 1024, 65535));
    // The demo ring has wrapped: its oldest picture sits in the middle of the file, so slot 0
    // holds the record count - W and the records run on from there, around the end. The other
    // rings keep one free slot after the records, as a write index equal to the slot count
    // would be read as N - 1 and lose the newest picture.
    const bool wrapped = spec.preset == DemoPreset::Demo && count > 1;
    head.slotCount = wrapped ? count : count + 1;
    head.wrapped = wrapped;
    head.writeIndex = wrapped ? count / 2 : count;
    const Bytes trackHead = trackHeadV5(head);
    if (!writeAll(out, trackHead.data(), trackHead.size())) {
        return false;
    }
    const size_t firstInFile = wrapped ? count - head.writeIndex : 0;
    Bytes slot(static_cast<size_t>(head.slotSizeKiB) * 1024);
    if (!seekRecord(scratch, firstInFile)) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if ((firstInFile + i) % count == 0 && !seekRecord(scratch, 0)) {
            return false;
        }
        if (!unspool(scratch, slot) || !writeAll(out, slot.data(), slot.size())) {
            return false;
        }
    }
    std::fill(slot.begin(), slot.end(), 0);
    return wrapped || writeAll(out, slot.data(), slot.size());
}

bool writeDemoTrackFile(const DemoTrackSpec& spec, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::FILE* scratch = std::tmpfile();
    bool written = out != nullptr && scratch != nullptr && writeDemoTrack(spec, out, scratch);
    if (scratch != nullptr) {
        std::fclose(scratch);
    }
    if (out != nullptr) {
        written = std::fclose(out) == 0 && written;
    }
    return written;
}

} // namespace testkit
