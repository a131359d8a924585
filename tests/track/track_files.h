// Test tracks on disk: a temporary folder and writers of tracks whose pictures carry typed or
// early headers with chosen cameras, times and data.
#pragma once

#include "testkit/header_writer.h"
#include "testkit/jpeg_writer.h"
#include "testkit/track_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("vidoria_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path path_;
};

// A typed header of one picture: picture number n, camera, the time 12:00:00 plus ms
// milliseconds on 15.07.2005, and optionally the field flags.
inline testkit::Bytes typedPictureHeader(uint32_t number, uint8_t camera, int ms, uint8_t flags = 0,
                                         uint16_t type = 119) {
    testkit::TypedHeaderSpec spec;
    spec.type = type;
    spec.pictureNumber = number;
    spec.camera = camera;
    spec.second = ms / 1000 % 60;
    spec.minute = ms / 60000;
    spec.milliseconds = static_cast<uint16_t>(ms % 1000);
    spec.flags = flags;
    return testkit::typedHeader(spec);
}

// An early header (decoded as a JPEG picture) with the given picture number and seconds.
inline testkit::Bytes earlyPictureHeader(uint32_t number, int second, uint8_t camera = 0) {
    testkit::EarlyHeaderSpec spec;
    spec.pictureNumber = number;
    spec.firstPictureNumber = 1;
    spec.lastPictureNumber = 100000;
    spec.second = second % 60;
    spec.minute = second / 60;
    spec.camera = camera;
    return testkit::earlyHeader(spec);
}

// A small JPEG picture as picture data.
inline const testkit::Bytes& smallJpeg() {
    static const testkit::Bytes jpeg =
        testkit::encodeJpeg(testkit::colourBarsRgb(64, 32), 64, 32, 90);
    return jpeg;
}
