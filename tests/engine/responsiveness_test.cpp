// The engine as a window system uses it: messages handled late, calls that must return while
// the worker reads, decodes or waits out the minimum time per picture, and the getters of the
// panel and its dialogs.
#include "engine_fixture.h"

#include <any>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

int64_t millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A panel that handles every message 15 ms after it was posted, on its own thread.
class LatePanel {
public:
    explicit LatePanel(testkit::RecordingWindow& window) {
        window.setPostObserver([this](const platform::PostedMessage& m) {
            std::lock_guard<std::mutex> guard(mutex_);
            pending_.push_back({Clock::now(), m});
            arrived_.notify_one();
        });
        thread_ = std::thread([this] { handle(); });
    }
    ~LatePanel() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            done_ = true;
        }
        arrived_.notify_one();
        thread_.join();
    }
    std::vector<PictureInfo> handledInfos() {
        std::lock_guard<std::mutex> guard(mutex_);
        return infos_;
    }

private:
    struct Pending {
        Clock::time_point posted;
        platform::PostedMessage message;
    };

    void handle() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            arrived_.wait(lock, [this] { return done_ || !pending_.empty(); });
            if (pending_.empty()) {
                return;
            }
            const Pending next = pending_.front();
            pending_.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(next.posted + std::chrono::milliseconds(15));
            const auto* info = std::any_cast<PictureInfo>(&next.message.payload);
            lock.lock();
            if (next.message.message == UM_PICTUREINFO && info != nullptr) {
                infos_.push_back(*info);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Pending> pending_;
    std::vector<PictureInfo> infos_;
    bool done_ = false;
    std::thread thread_;
};

TEST_F(EngineTest, AConsumerThatHandlesMessagesLateSeesThePictureEachDescribes) {
    LatePanel late(panel);
    openAndShowFirst(writeTrack(30));
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_BOUNDARY));
    waitIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last ones are handled
    const std::vector<PictureInfo> infos = late.handledInfos();
    ASSERT_GE(infos.size(), 30u);
    for (const PictureInfo& info : infos) {
        // Picture i was recorded at 05:00:00 plus 10 i seconds.
        const int seconds = info.index * 10;
        char time[32];
        std::snprintf(time, sizeof time, "05:%02d:%02d", seconds / 60, seconds % 60);
        EXPECT_STREQ(info.time, time) << info.index;
        EXPECT_EQ(std::to_string(info.index), info.indexText);
    }
    EXPECT_EQ(infos.back().index, 29);
}

// At a delay of 1000 ms the worker spends nearly all its time waiting between pictures; no
// call of the panel may wait for that (nor for a read or decode).
TEST_F(EngineTest, CallsReturnAtOnceWhileTheWorkerWaitsOutTheDelay) {
    constexpr int64_t kBound = 250; // generous: the wait itself is 1000 ms
    openAndShowFirst(writeTrack(40));
    player.setDelay(1000);
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_POSITION, 2));
    int64_t longest = 0;
    const auto measure = [&](const std::function<void()>& call) {
        const Clock::time_point start = Clock::now();
        call();
        longest = std::max(longest, millisecondsSince(start));
    };
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(2500);
    while (Clock::now() < until) {
        measure([&] { player.request(PanelButton::Repaint); });
        measure([&] { player.request(PanelButton::FastForward); });
        measure([&] { player.setCameraMask(CLocalTrackAccessOrlo::kAllCameras); });
        measure([&] { player.setDelay(1000); });
        measure([&] { (void)player.toneValue(ToneParameter::Gamma); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    measure([&] { player.searchTime({4, 3, 1999, 5, 3, 0}); });
    measure([&] { player.setScale(1); });
    measure([&] { player.gotoPicture(3); });
    EXPECT_LT(longest, kBound);

    // Entering processing runs what is queued (the queue is full of paints by now) in this
    // thread, without the delay.
    ASSERT_GE(player.status().queued, 5);
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(player.setProcessing(true));
    EXPECT_LT(millisecondsSince(start), 2 * kBound);
    EXPECT_TRUE(player.processing());
}

TEST_F(EngineTest, TheDelayHoldsBetweenPicturesAndAStopEndsItsWait) {
    std::mutex mutex;
    std::vector<Clock::time_point> positions;
    panel.setPostObserver([&](const platform::PostedMessage& m) {
        if (m.message == UM_POSITION) {
            std::lock_guard<std::mutex> guard(mutex);
            positions.push_back(Clock::now());
        }
    });
    openAndShowFirst(writeTrack(40));
    player.setDelay(150);
    ASSERT_TRUE(player.request(PanelButton::Play));
    ASSERT_TRUE(waitForMessage(UM_POSITION, 8));
    {
        // The delay runs from the start of one picture's step to the start of the next, and
        // each position is posted once its picture is shown: a slow picture shortens the gap
        // to the next post by what it took. Over k steps at least k delays pass, less the
        // work of one picture.
        constexpr auto kOnePicturesWork = std::chrono::milliseconds(60);
        std::lock_guard<std::mutex> guard(mutex);
        for (size_t i = 3; i < positions.size(); ++i) {
            EXPECT_GE(positions[i] - positions[2],
                      static_cast<int>(i - 2) * std::chrono::milliseconds(150) - kOnePicturesWork)
                << i;
        }
    }

    player.setDelay(1000);
    ASSERT_TRUE(waitForMessage(UM_POSITION, 9)); // now in a wait of 1000 ms
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(player.request(PanelButton::Stop));
    waitIdle();
    EXPECT_LT(millisecondsSince(start), 500);
}

TEST_F(EngineTest, DestroyingTheEngineEndsTheDelayWait) {
    openAndShowFirst(writeTrack(10));
    auto engine = std::make_unique<CPlayer>();
    testkit::RecordingWindow otherPanel{0, 0};
    ASSERT_TRUE(engine->startPlayer(&video, &otherPanel));
    ASSERT_TRUE(engine->openTrack(writeTrack(10)));
    engine->setDelay(1000);
    ASSERT_TRUE(engine->request(PanelButton::Play));
    ASSERT_TRUE(otherPanel.waitFor(
        [](const std::vector<platform::PostedMessage>& all) {
            return std::count_if(all.begin(), all.end(), [](const platform::PostedMessage& m) {
                       return m.message == UM_POSITION;
                   }) >= 2;
        },
        kPatience));
    const Clock::time_point start = Clock::now();
    engine.reset();
    EXPECT_LT(millisecondsSince(start), 500);
}

TEST(EngineOpen, KeepsAFieldViewToggleQueuedBeforeIt) {
    TempFolder folder;
    const std::string path = folder.file("fields.trk");
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 3, .writeIndex = 2});
    for (uint32_t i = 0; i < 2; ++i) {
        track.setRecord(i, testkit::pictureRecord(earlyPictureHeader(i + 1, static_cast<int>(i)),
                                                  smallJpeg(), track.slotSize()));
    }
    ASSERT_TRUE(testkit::writeFile(path, track.bytes()));
    // Never started: the toggles stay queued until openTrack empties the queue.
    CPlayer player;
    EXPECT_FALSE(player.fieldPairing());
    for (const bool expected : {true, false, true}) {
        ASSERT_TRUE(player.request(PanelButton::FieldView));
        ASSERT_TRUE(player.openTrack(path));
        EXPECT_EQ(player.fieldPairing(), expected);
        EXPECT_EQ(player.status().queued, 0);
    }
    ASSERT_TRUE(player.request(PanelButton::FieldView));
    ASSERT_TRUE(player.request(PanelButton::FieldView));
    ASSERT_TRUE(player.openTrack(path));
    EXPECT_TRUE(player.fieldPairing());

    EXPECT_EQ(player.pictureCount(), 2);
    const std::optional<CalendarTime> first = player.firstPictureTime();
    const std::optional<CalendarTime> last = player.lastPictureTime();
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->year, 1999);
    EXPECT_EQ(first->second, 0);
    EXPECT_EQ(last->second, 1);
    EXPECT_FALSE(player.processing());
}

TEST_F(EngineTest, ARingWithoutPicturesShowsTheIdleScreen) {
    testkit::TrackBuilder track({.slotSizeKiB = 8, .slotCount = 4, .writeIndex = 0});
    const std::string path = folder.file("empty.trk");
    ASSERT_TRUE(testkit::writeFile(path, track.bytes()));
    openAndShowFirst(path);
    const PlayerStatus s = player.status();
    EXPECT_TRUE(s.trackOpen);
    EXPECT_FALSE(s.hasPicture);
    EXPECT_EQ(player.pictureCount(), 0);
    EXPECT_FALSE(player.firstPictureTime());
    EXPECT_EQ(posted(UM_POSITION), std::vector<intptr_t>{0});
    EXPECT_EQ(video.picture().colourAt(0, 0), 0x101040u);
}

} // namespace
