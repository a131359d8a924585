#include "app/main_frame.h"
#include "app/video_view.h"
#include "engine/player_command.h"
#include "fake_panel.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>

using platform::Setting;

namespace {

// A frame over a recording panel; the panel stays reachable after the frame took it.
struct LoadedFrame {
    explicit LoadedFrame(platform::SettingsStore& settings) {
        auto owned = std::make_unique<FakePanel>();
        panel = owned.get();
        frame = std::make_unique<CMainFrame>(settings, std::move(owned));
    }

    FakePanel* panel = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

void saveEdges(platform::SettingsStore& settings, int left, int top, int right, int bottom) {
    settings.writeInt(Setting::ViewXPos, left);
    settings.writeInt(Setting::ViewYPos, top);
    settings.writeInt(Setting::ViewCXPos, right);
    settings.writeInt(Setting::ViewCYPos, bottom);
}

} // namespace

TEST(Frame, FirstStartOpens696By576) {
    platform::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    ASSERT_TRUE(loaded.frame->loadFrame());
    loaded.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.frame.get()));
    EXPECT_EQ(loaded.frame->size(), QSize(696, 576));
    EXPECT_EQ(loaded.frame->videoView().size(), QSize(696, 576)) << "the view fills the client";
}

TEST(Frame, ReopensWhereItWasClosedAndSavesRightAndBottomEdges) {
    platform::MemorySettingsStore settings;
    saveEdges(settings, 40, 30, 440, 330);
    {
        LoadedFrame loaded(settings);
        ASSERT_TRUE(loaded.frame->loadFrame());
        loaded.frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.frame.get()));
        EXPECT_EQ(loaded.frame->geometry(), QRect(40, 30, 400, 300));
        loaded.frame->setGeometry(60, 70, 500, 320);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(settings.readInt(Setting::ViewXPos, 0), 60);
    EXPECT_EQ(settings.readInt(Setting::ViewYPos, 0), 70);
    EXPECT_EQ(settings.readInt(Setting::ViewCXPos, 0), 560);
    EXPECT_EQ(settings.readInt(Setting::ViewCYPos, 0), 390);
}

TEST(Frame, ASavedRectangleWithRightEqualToLeftCountsAsNone) {
    platform::MemorySettingsStore settings;
    saveEdges(settings, 40, 30, 40, 330);
    LoadedFrame loaded(settings);
    ASSERT_TRUE(loaded.frame->loadFrame());
    EXPECT_EQ(loaded.frame->size(), QSize(696, 576));
}

TEST(Frame, HandsThePanelTheCommandLineWithoutQuotes) {
    platform::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    loaded.frame->setCommandLine("\"/my tracks/a.trk\"");
    ASSERT_TRUE(loaded.frame->loadFrame());
    EXPECT_EQ(loaded.panel->initialTrackPath, "/my tracks/a.trk");
}

TEST(Frame, FailsToLoadWithoutAPanelAndThenSavesNothing) {
    platform::MemorySettingsStore settings;
    {
        LoadedFrame loaded(settings);
        loaded.panel->creatable = false;
        EXPECT_FALSE(loaded.frame->loadFrame());
    }
    EXPECT_EQ(settings.readInt(Setting::ViewCXPos, -1), -1);
}

TEST(Frame, AResizeAsksTheEngineToRepaintAndThePanelToRedock) {
    platform::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    ASSERT_TRUE(loaded.frame->loadFrame());
    loaded.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.frame.get()));
    loaded.panel->requests.clear();
    const int redocks = loaded.panel->redocks;
    loaded.frame->resize(500, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.panel->requests.empty(); }, 5000));
    EXPECT_EQ(loaded.panel->requests, std::vector<PanelButton>{PanelButton::Repaint});
    EXPECT_GT(loaded.panel->redocks, redocks);
}

// Runs once per language (see CMakeLists.txt); the language comes from LC_ALL.
TEST(FrameTitle, FollowsTheSystemLanguage) {
    const char* locale = std::getenv("LC_ALL");
    const std::string language = locale != nullptr ? std::string(locale).substr(0, 2) : "";
    const QString expected = language == "de"   ? QStringLiteral("Streifenblick")
                             : language == "fr" ? QStringLiteral("Rondescope")
                                                : QStringLiteral("Patrolscope");
    platform::MemorySettingsStore settings;
    LoadedFrame loaded(settings);
    EXPECT_EQ(loaded.frame->windowTitle(), QStringLiteral("PVidoria"));
    ASSERT_TRUE(loaded.frame->loadFrame());
    EXPECT_EQ(loaded.frame->windowTitle(), expected);
}
