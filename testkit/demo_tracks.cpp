#include "testkit/demo_tracks.h"

#include "base/checksums.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"

#include <algorithm>
#include <vector>

namespace testkit {

namespace {

// One picture record before it is placed in a slot.
struct Record {
    Bytes header;
    Bytes data;
    int32_t lengthWord;
};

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

// The two fields of a frame of the moving scene.
void addFrame(std::vector<Record>& records, int frame, int camera, VideoStandard standard,
              bool changeFirstField) {
    const SceneFrame scene = renderScene(frame * 5 + camera * 97, 720, frameHeight(standard));
    const YCbCrFrame ycbcr = ycbcrFromRgb(scene.rgb.data(), scene.width, scene.height);
    const EncoderSettings settings;
    for (int field = 0; field < 2; ++field) {
        const Bytes stream = encodeField(ycbcr, field, settings);
        TypedHeaderSpec spec = typedSpec(frame, camera, standard);
        spec.milliseconds = static_cast<uint16_t>(field);
        spec.flags = field == 0 ? kFirstFieldFlag | kFieldPictureFlag : kFieldPictureFlag;
        spec.dataChecksum = crc32Bzip2(stream.data(), stream.size());
        Bytes data = stream;
        if (field == 0 && changeFirstField) {
            data[data.size() / 2] ^= 0x10; // the picture no longer matches its checksum
        }
        records.push_back({typedHeader(spec), data, static_cast<int32_t>(data.size())});
    }
}

void addJpeg(std::vector<Record>& records, int frame, int camera) {
    const SceneFrame scene = renderScene(frame * 5, 720, 288);
    EarlyHeaderSpec spec;
    stampFrame(spec, frame, camera);
    spec.infoText = "JPEG picture " + std::to_string(frame + 1);
    Bytes jpeg = encodeJpeg(scene.rgb, scene.width, scene.height, 85);
    records.push_back({earlyHeader(spec), jpeg, static_cast<int32_t>(jpeg.size())});
}

std::vector<Record> makeRecords(const DemoTrackSpec& spec,
                                const std::function<void(int, int)>& progress) {
    std::vector<Record> records;
    const int cameras = std::max(1, std::min(spec.cameras, 24));
    const VideoStandard standard =
        spec.preset == DemoPreset::Ntsc ? VideoStandard::Lines525 : VideoStandard::Lines625;
    for (int frame = 0; frame < spec.pictures; ++frame) {
        const int camera = frame % cameras;
        if (spec.preset == DemoPreset::Mixed && frame % 4 == 1) {
            addJpeg(records, frame, camera);
        } else if (spec.preset == DemoPreset::Mixed && frame % 8 == 3) {
            Bytes info = infoHeader({infoChunk("DTYP", Bytes{'M', 'P', 'G', '2'})});
            records.push_back({info, Bytes(2000, 0), 2000});
        } else if (spec.preset == DemoPreset::Mixed && frame % 8 == 7) {
            records.push_back({snakeHeader(static_cast<uint32_t>(frame), 0), Bytes(64, 0), 64});
        } else {
            const bool damaged = spec.preset == DemoPreset::Damaged;
            addFrame(records, frame, camera, standard, damaged && frame % 5 == 1);
            if (damaged && frame % 5 == 2) {
                Record& second = records.back();
                second.data = truncatedInsideSlice(second.data, 20);
                second.lengthWord = static_cast<int32_t>(second.data.size());
            } else if (damaged && frame % 5 == 3) {
                records.back().lengthWord = 0; // no picture data
            } else if (damaged && frame % 5 == 4) {
                records.back().lengthWord = 0x7FFFFFF0; // reaches beyond the slot
            }
        }
        if (progress) {
            progress(frame + 1, spec.pictures);
        }
    }
    return records;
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

Bytes makeDemoTrack(const DemoTrackSpec& spec, const std::function<void(int, int)>& progress) {
    const std::vector<Record> records = makeRecords(spec, progress);
    size_t largest = 0;
    for (const Record& record : records) {
        largest = std::max(largest, 516 + record.data.size());
    }
    TrackHeaderSpec head;
    head.slotSizeKiB = static_cast<uint16_t>(std::min<size_t>((largest + 1023) / 1024, 65535));
    head.slotCount = records.size();
    // The demo ring has wrapped: its oldest picture sits in the middle of the file.
    const bool wrapped = spec.preset == DemoPreset::Demo && records.size() > 1;
    head.wrapped = wrapped;
    head.writeIndex = wrapped ? records.size() / 2 : records.size();
    TrackBuilder track(head);
    for (size_t i = 0; i < records.size(); ++i) {
        const uint32_t slot =
            static_cast<uint32_t>(wrapped ? (head.writeIndex + i) % records.size() : i);
        track.setRecord(slot, pictureRecordWithLength(records[i].header, records[i].data,
                                                      records[i].lengthWord, track.slotSize()));
    }
    return track.bytes();
}

} // namespace testkit
