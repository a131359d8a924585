// A started engine with a recording video window and panel window, and tracks of small JPEG
// pictures written to a temporary folder.
#pragma once

#include "engine/player.h"
#include "platform/recording_window.h"
#include "testkit/field_codec_encoder.h"
#include "testkit/jpeg_writer.h"
#include "testkit/scene.h"
#include "testkit/stream_corruption.h"
#include "track/track_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

inline constexpr std::chrono::milliseconds kPatience{20000};

// A solid picture of one colour (0xRRGGBB).
inline testkit::Bytes solidJpeg(uint32_t colour, int width = 64, int height = 32) {
    testkit::Bytes rgb;
    for (int i = 0; i < width * height; ++i) {
        rgb.push_back(static_cast<uint8_t>(colour >> 16));
        rgb.push_back(static_cast<uint8_t>(colour >> 8));
        rgb.push_back(static_cast<uint8_t>(colour));
    }
    return testkit::encodeJpeg(rgb, width, height, 95);
}

struct TrackPicture {
    uint8_t camera = 0;
    testkit::Bytes jpeg = {};
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(player.startPlayer(&video, &panel)); }

    // A full ring of pictures 10 seconds apart from 04.03.1999 05:00:00; cameras and pictures
    // as given, a small colour-bar picture otherwise.
    std::string writeTrack(size_t count, const std::vector<TrackPicture>& pictures = {}) {
        const auto slots = static_cast<uint32_t>(count);
        // A wrapped ring whose oldest picture is in slot 0: positions are slots, and stepping ends
        // at the last recorded picture.
        testkit::TrackBuilder track(
            {.slotSizeKiB = 8, .slotCount = slots, .writeIndex = 0, .wrapped = true});
        for (uint32_t i = 0; i < slots; ++i) {
            testkit::Bytes header = earlyPictureHeader(i + 1, static_cast<int>(i) * 10);
            const TrackPicture picture = i < pictures.size() ? pictures[i] : TrackPicture{};
            header[48] = picture.camera;
            const testkit::Bytes& data = picture.jpeg.empty() ? smallJpeg() : picture.jpeg;
            track.setRecord(i, testkit::pictureRecord(header, data, track.slotSize()));
        }
        const std::string path = folder.file("engine" + std::to_string(++files) + ".trk");
        EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
        return path;
    }

    // Two field codec pictures: a sound one at position 0, then one whose stream is rejected.
    std::string writeDamagedTrack() {
        const auto scene = testkit::renderScene(4, 720, 576);
        const auto frame = testkit::ycbcrFromRgb(scene.rgb.data(), 720, 576);
        const testkit::Bytes stream = testkit::encodeField(frame, 0, testkit::EncoderSettings{});
        const testkit::Bytes streams[2] = {stream, testkit::withSecondHeaderByte(stream, 1)};
        testkit::TrackBuilder track({.slotSizeKiB = static_cast<uint16_t>(stream.size() / 1024 + 2),
                                     .slotCount = 2,
                                     .writeIndex = 0,
                                     .wrapped = true});
        for (uint32_t i = 0; i < 2; ++i) {
            const testkit::Bytes header =
                testkit::fieldCodecHeader(testkit::VideoStandard::Lines625, 0, 0, i + 1, 0);
            track.setRecord(i, testkit::pictureRecord(header, streams[i], track.slotSize()));
        }
        const std::string path = folder.file("damaged" + std::to_string(++files) + ".trk");
        EXPECT_TRUE(testkit::writeFile(path, track.bytes()));
        return path;
    }

    // Opens the track and shows its first picture, as the panel does.
    void openAndShowFirst(const std::string& path) {
        ASSERT_TRUE(player.openTrack(path));
        ASSERT_TRUE(player.request(PanelButton::First));
        waitIdle();
    }

    // Waits until nothing is queued and no command continues; then no step runs any more.
    PlayerStatus waitIdle() {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        PlayerStatus s = player.status();
        while ((s.continuing != PlayerCode::Nothing || s.queued != 0) &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            s = player.status();
        }
        EXPECT_EQ(s.continuing, PlayerCode::Nothing);
        EXPECT_EQ(s.queued, 0);
        return s;
    }

    bool waitForMessage(uint32_t message, size_t count = 1) {
        return panel.waitFor(
            [&](const std::vector<platform::PostedMessage>& all) {
                return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](auto& m) {
                           return m.message == message;
                       })) >= count;
            },
            kPatience);
    }

    // The lParam of every posted message of this kind, in order.
    std::vector<intptr_t> posted(uint32_t message) const {
        std::vector<intptr_t> values;
        for (const platform::PostedMessage& m : panel.messages()) {
            if (m.message == message) {
                values.push_back(m.lParam);
            }
        }
        return values;
    }

    TempFolder folder;
    int files = 0;
    platform::RecordingWindow video{128, 64};
    platform::RecordingWindow panel{0, 0};
    CPlayer player; // destroyed first: it stops its worker before the windows go
};
