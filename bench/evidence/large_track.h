// The large track the evidence benchmarks read: written once into the temporary folder and
// kept there for later runs.
#pragma once

#include "testkit/header_writer.h"
#include "testkit/track_writer.h"

#include <filesystem>
#include <fstream>
#include <string>

// A track of n pictures of 4 cameras, one a second each, in 1 KiB slots.
inline std::string writeLargeTrack(int n) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "vidoria_bench_report.trk").string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    testkit::Bytes bytes = testkit::trackHeadV5({.slotSizeKiB = 1,
                                                 .slotCount = static_cast<uint64_t>(n),
                                                 .writeIndex = 0,
                                                 .wrapped = true});
    const testkit::Bytes data(400, 0x5A);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    for (int p = 0; p < n; ++p) {
        testkit::TypedHeaderSpec spec;
        spec.camera = static_cast<uint8_t>(p % 4);
        const int second = p / 4;
        spec.hour = second / 3600 % 24;
        spec.minute = second / 60 % 60;
        spec.second = second % 60;
        spec.day = 1 + second / 86400;
        const testkit::Bytes record =
            testkit::pictureRecord(testkit::typedHeader(spec), data, 1024);
        out.write(reinterpret_cast<const char*>(record.data()),
                  static_cast<std::streamsize>(record.size()));
    }
    return path;
}
