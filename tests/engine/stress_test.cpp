/*
 * Drives a playing engine through a burst of random calls and then checks that it can still be
 * brought to a known state. The main thread issues the commands and a second one reads values
 * through the same player object, joined by a shared stop flag. Results inside the burst are
 * ignored, so that part fails by crashing or hanging; the assertions before and after it check
 * behaviour.
 */
#include "engine_fixture.h"

#include <atomic>
#include <random>

namespace {

// One thread fires random commands at a playing engine while the worker runs and another
// thread reads the panel's values; afterwards the engine still answers a stop.
TEST_F(EngineTest, RandomCommandsWhilePlaying) {
    openAndShowFirst(writeTrack(40));
    video.resizeClient(160, 120);
    ASSERT_TRUE(player.request(PanelButton::Play));

    std::atomic<bool> done{false};
    // No ASSERT may stand between here and the join: it would return from the test, and destroying
    // a joinable std::thread terminates the program.
    std::thread reader([&] {
        while (!done.load()) {
            (void)player.toneValue(ToneParameter::Contrast);
            (void)player.tonePosition(ToneParameter::Gamma);
            (void)player.filterStrengthPercent();
            (void)player.filterKind();
            (void)player.undoSteps();
            (void)player.status();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    // The fixed seed repeats the same draws in one build, but thread timing and the number of
    // rounds still vary.
    std::mt19937 random(1234);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    constexpr PanelButton kButtons[] = {
        PanelButton::First,        PanelButton::FastBackward, PanelButton::PlayBackward,
        PanelButton::StepBackward, PanelButton::Stop,         PanelButton::StepForward,
        PanelButton::Play,         PanelButton::FastForward,  PanelButton::Last,
        PanelButton::Repaint,      PanelButton::FieldView,    PanelButton::Apply,
        PanelButton::Grey,         PanelButton::Undo,         PanelButton::UndoAll,
        PanelButton::PictureSize};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < until; ++i) {
        switch (pick(0, 14)) {
        case 0:
        case 1:
            // Both bounds of pick are inclusive, hence the - 1: 16 buttons give the indices 0 to
            // 15.
            player.request(kButtons[pick(0, std::size(kButtons) - 1)]);
            break;
        case 2:
            player.gotoPicture(pick(-5, 50));
            break;
        case 3:
            player.setScale(pick(0, 3));
            break;
        case 4:
            player.setCameraMask(static_cast<uint32_t>(pick(0, 7)));
            break;
        case 5:
            player.searchTime({4, 3, 1999, pick(4, 6), pick(0, 12), pick(0, 59)});
            break;
        case 6:
            if (pick(0, 9) == 0) {
                player.setProcessing(pick(0, 1) == 1);
            }
            break;
        case 7:
            player.setTone(static_cast<ToneParameter>(pick(0, 2)), pick(0, 1000));
            break;
        case 8:
            player.setFilterKind(static_cast<FilterKind>(pick(0, 5)));
            player.setFilterStrength(pick(0, 1000));
            break;
        case 9:
            player.zoomAt(pick(0, 1) == 1, pick(0, 200), pick(0, 150));
            break;
        case 10:
            // Nothing orders the values, so reversed and empty rectangles occur as well as ones
            // beyond the initial 160 x 120 client area.
            player.blackbox({pick(-10, 170), pick(-10, 130), pick(-10, 170), pick(-10, 130)});
            break;
        case 11:
            player.exportSource([](const ExportPicture& picture) {
                // volatile keeps the compiler from dropping the reads, which touch every 97th byte
                // up to byteCount.
                volatile uint8_t sum = 0;
                for (size_t b = 0; b < picture.byteCount; b += 97) {
                    sum = static_cast<uint8_t>(sum + picture.pixels[b]);
                }
            });
            break;
        case 12:
            player.setDelay(pick(0, 3));
            break;
        case 13:
            video.resizeClient(pick(1, 200), pick(1, 150));
            break;
        default:
            std::this_thread::sleep_for(std::chrono::microseconds(pick(0, 500)));
            break;
        }
    }
    done = true;
    reader.join();

    // The burst may have left any camera mask behind, even 0, so the state is reset before the
    // final checks.
    player.setProcessing(false);
    ASSERT_TRUE(player.setCameraMask(CLocalTrackAccessOrlo::kAllCameras));
    ASSERT_TRUE(player.request(PanelButton::Stop));
    waitIdle();
    // Cleared once idle, so that the UM_PICTUREINFO awaited below belongs to First and not to an
    // earlier command.
    panel.clearMessages();
    ASSERT_TRUE(player.request(PanelButton::First));
    EXPECT_EQ(waitIdle().index, 0);
    EXPECT_TRUE(waitForMessage(UM_PICTUREINFO));
}

} // namespace
