/*
 * Tests the Qt side of the platform layer with a running QApplication: the settings store, text
 * conversion, posted messages, message boxes and the video surface. Settings tests find their file
 * through XDG_CONFIG_HOME, which one fixture redirects for its own tests and then restores.
 * Messages, boxes and paints raised on any thread take effect only when the main thread runs its
 * event loop, so those tests first raise the work, join the worker, and then process events until
 * the result shows.
 */
#include "platform/qt/ansi_text.h"
#include "platform/qt/message_window.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/queued_message_boxes.h"
#include "platform/qt/video_surface.h"
#include "platform/stretch.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::Setting;

namespace {

// Runs the event loop until the condition holds or about five seconds have passed.
bool processEventsUntil(const std::function<bool()>& condition) {
    // Returns as soon as the condition holds and false on a time-out, which is why callers assert
    // the result before they look at the outcome.
    return QTest::qWaitFor(condition, 5000);
}

} // namespace

TEST(QtSettingsStore, KeepsTheIntegersInTheIniFileOfTheConfigurationFolder) {
    {
        // This store is destroyed at the end of the block, before the second one opens the same
        // file.
        platform::qt::QtSettingsStore store;
        EXPECT_EQ(store.fileName(),
                  QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Veltrano/PVidoria.conf"));
        store.writeInt(Setting::ViewXPos, 120);
        store.writeInt(Setting::ViewCYPos, -7);
    }
    platform::qt::QtSettingsStore reopened;
    EXPECT_EQ(reopened.readInt(Setting::ViewXPos, 0), 120);
    EXPECT_EQ(reopened.readInt(Setting::ViewCYPos, 0), -7);
    EXPECT_EQ(reopened.readInt(Setting::PanelYPos, 33), 33) << "missing reads as the default";

    QFile file(reopened.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[PVidoria]"));
    EXPECT_TRUE(text.contains("ViewXPos=120"));
}

TEST(QtSettingsStore, AValueThatIsNoIntegerReadsAsTheDefault) {
    {
        // The temporary store serves only to name the file. The raw QSettings then writes it
        // behind the store's back and saves when the block ends, before the next store reads it.
        QSettings raw(platform::qt::QtSettingsStore().fileName(), QSettings::IniFormat);
        raw.setValue("PVidoria/PanelXPos", "left");
    }
    platform::qt::QtSettingsStore store;
    EXPECT_EQ(store.readInt(Setting::PanelXPos, 5), 5);
}

// A settings file that anything may have replaced, in a configuration folder of its own.
class HostileSettingsFile : public ::testing::Test {
protected:
    // Points the configuration folder at a private temporary one and creates the subfolder but not
    // the file, so each test can put its own kind of object at the path. The old value is kept
    // because the variable is shared with the other tests in the process.
    void SetUp() override {
        previous_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        ASSERT_TRUE(QDir(config_.path()).mkpath("Veltrano"));
        path = QFile::encodeName(config_.filePath("Veltrano/PVidoria.conf")).toStdString();
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous_); }

    std::string beside(const char* name) const {
        return QFile::encodeName(config_.filePath(name)).toStdString();
    }
    static void writeText(const std::string& file, const std::string& text) {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }
    // With follow false the status is that of a link itself, not of its target; the tests need
    // this to see whether a link was replaced.
    static struct stat statusOf(const std::string& file, bool follow = true) {
        struct stat status {};
        EXPECT_EQ(follow ? ::stat(file.c_str(), &status) : ::lstat(file.c_str(), &status), 0);
        return status;
    }
    // Opens a store over the file, reads a setting, changes one and lets the store go.
    static int readThenWrite() {
        platform::qt::QtSettingsStore store;
        // The default of -1 cannot be mistaken for the 5 that some tests put in the file, so the
        // result tells whether the file was read.
        const int read = store.readInt(Setting::ViewXPos, -1);
        store.writeInt(Setting::ViewXPos, 9);
        // A list is written as well as an integer, so both kinds of write meet the prepared file.
        // The store is destroyed on return, before the caller inspects what is left.
        store.writeStrings("RecentTracks", {"/t/a.trk"});
        return read;
    }

    std::string path;

private:
    QTemporaryDir config_;
    QByteArray previous_;
};

TEST_F(HostileSettingsFile, AFifoReadsAsDefaultsAndIsNeverOpened) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening the FIFO would wait for a writer forever.
    EXPECT_EQ(readThenWrite(), -1);
    // Saving by renaming a new file over the old one would leave a regular file here.
    EXPECT_TRUE(S_ISFIFO(statusOf(path).st_mode));
}

TEST_F(HostileSettingsFile, ADeviceBehindALinkIsNeverReplaced) {
    // Without root mknod would fail, so the test is skipped rather than reported as broken.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a device node needs root";
    }
    const std::string node = beside("node");
    ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); // a private null device
    ASSERT_EQ(::symlink(node.c_str(), path.c_str()), 0);
    EXPECT_EQ(readThenWrite(), -1);
    // Link and node are checked separately: a save could replace the link and spare the device, or
    // follow the link and replace the device.
    EXPECT_TRUE(S_ISLNK(statusOf(path, false).st_mode));
    const struct stat device = statusOf(node, false);
    EXPECT_TRUE(S_ISCHR(device.st_mode));
    EXPECT_EQ(device.st_rdev, makedev(1, 3));
}

TEST_F(HostileSettingsFile, AHugeFileReadsAsDefaultsAndIsKept) {
    // The file starts with a valid setting, so reading -1 instead of 5 shows that the size alone
    // makes the store fall back to defaults.
    writeText(path, "[PVidoria]\nViewXPos=5\n");
    // The shift is done in off_t because 10 << 30 does not fit in a 32-bit int.
    constexpr off_t kTenGiB = off_t{10} << 30; // sparse: no disk space needed
    ASSERT_EQ(::truncate(path.c_str(), kTenGiB), 0);
    EXPECT_EQ(readThenWrite(), -1);
    EXPECT_EQ(statusOf(path).st_size, kTenGiB);
}

TEST_F(HostileSettingsFile, ALinkToARegularFileIsReadAndWrittenThrough) {
    const std::string target = beside("kept.conf");
    writeText(target, "[PVidoria]\nViewXPos=5\n");
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(readThenWrite(), 5);
    // The link must survive while the new value 9 lands in its target; replacing the link with a
    // fresh file would leave the target at 5.
    EXPECT_TRUE(S_ISLNK(statusOf(path, false).st_mode));
    QFile kept(QFile::decodeName(target.c_str()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("ViewXPos=9"));
}

TEST(AnsiText, ConvertsWindows1252NotLatin1) {
    EXPECT_EQ(platform::qt::fromAnsi("Cam\xE9ra"), QString::fromUtf8("Caméra"));
    // Latin-1 has control codes from 0x80 to 0x9F, where Windows-1252 has printable characters, so
    // these bytes tell the two apart.
    EXPECT_EQ(platform::qt::fromAnsi("\x80 \x84 \x9F"), QString::fromUtf8("€ „ Ÿ"));
    EXPECT_EQ(platform::qt::fromAnsi("\x81"), QString(QChar(0xFFFD)));
}

TEST(MessageWindow, PostingNeverWaitsAndDeliversCopiesInOrderOnTheUserInterfaceThread) {
    platform::qt::MessageWindow window;
    std::vector<int> delivered;
    bool offThread = false;
    window.setHandler([&](const platform::PostedMessage& message) {
        // The result is collected in a flag and checked once at the end, so a single delivery on
        // the wrong thread is enough to fail the test.
        offThread |= QThread::currentThread() != window.thread();
        delivered.push_back(std::any_cast<int>(message.payload));
    });
    constexpr int kCount = 500;
    // The user-interface thread runs no events until the poster has finished.
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i) {
            int value = i;
            window.post({0x401, 0, 0, value});
            // The payload must already hold its own copy: if it referred to this variable, the
            // handler would see -1 or a later number.
            value = -1;
        }
    });
    poster.join();
    // All 500 posts have returned although no event was processed, so posting cannot depend on the
    // receiver, and nothing was delivered from the posting thread.
    EXPECT_TRUE(delivered.empty());
    ASSERT_TRUE(processEventsUntil([&] { return delivered.size() == kCount; }));
    EXPECT_FALSE(offThread);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(delivered[i], i);
    }
}

TEST(QueuedMessageBoxes, ShowsMessagesAfterTheLockIsReleasedInTheOrderRaised) {
    std::recursive_mutex engineLock;
    std::vector<QString> shown;
    bool lockFreeWhileShown = true;
    platform::qt::QueuedMessageBoxes boxes([&](const platform::qt::QueuedMessage& message) {
        // Another thread must be able to take the lock while a box is open.
        lockFreeWhileShown &= std::async(std::launch::async, [&] {
                                  // The mutex is recursive, so a try on the thread that already
                                  // holds it would succeed and prove nothing; the try has to come
                                  // from another thread.
                                  const bool free = engineLock.try_lock();
                                  if (free) {
                                      engineLock.unlock();
                                  }
                                  return free;
                              }).get();
        shown.push_back(message.caption + ": " + message.text);
        if (message.text == "first") {
            // A modal loop delivers the queued request again; no second box opens inside it.
            QCoreApplication::processEvents();
            EXPECT_EQ(shown.size(), 1u);
        }
    });
    {
        std::lock_guard<std::recursive_mutex> guard(engineLock);
        platform::showMessageBox("CD Video Player", "first", platform::MessageIcon::Error);
        // The join happens while the engine lock is held and no events run. If raising a message
        // waited for its box, this would hang.
        std::thread([] {
            platform::showMessageBox("CD Video Player", "second", platform::MessageIcon::Warning);
        }).join();
        // The text is given in Windows-1252, where 0xE9 is é, and is expected as proper Unicode in
        // the callback.
        platform::showMessageBox("CD Video Player", "Cam\xE9ra", platform::MessageIcon::Error);
        EXPECT_TRUE(shown.empty());
    }
    ASSERT_TRUE(processEventsUntil([&] { return shown.size() == 3; }));
    EXPECT_EQ(shown, (std::vector<QString>{"CD Video Player: first", "CD Video Player: second",
                                           QString::fromUtf8("CD Video Player: Caméra")}));
    EXPECT_TRUE(lockFreeWhileShown);
}

TEST(QueuedMessageBoxes, OpenOverTheWindowAToolWindowBelongsTo) {
    QWidget frame;
    frame.resize(300, 200);
    // The panel is a window of its own on screen but still a child of the frame, which deletes it.
    auto* panel = new QWidget(&frame, Qt::Tool);
    panel->resize(100, 50);
    frame.show();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Whichever of the two is active, the owner is the frame, so a box does not hang on the small
    // tool window.
    for (QWidget* active : {&frame, panel}) {
        QApplication::setActiveWindow(active);
        EXPECT_EQ(platform::qt::messageBoxOwner(), &frame);
    }
    // A dialog keeps its own boxes.
    QDialog dialog(panel);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(platform::qt::messageBoxOwner(), &dialog);
}

class VideoSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A border around the surface, as a frame has around its client area.
        auto* layout = new QVBoxLayout(&top);
        layout->setContentsMargins(7, 5, 7, 5);
        // Adding the surface to the layout makes it a child of the top window, which then owns and
        // deletes it; the fixture keeps a plain pointer.
        surface = new platform::qt::VideoSurface;
        layout->addWidget(surface);
        top.resize(200, 100);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    }

    QWidget top;
    platform::qt::VideoSurface* surface = nullptr;
};

TEST_F(VideoSurfaceTest, APictureStretchedOnAnotherThreadReachesTheScreen) {
    // A 2 x 2 bottom-up picture: red and green below, blue and white above.
    const std::vector<uint8_t> bits{0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    // Each row has two pixels of three bytes in blue, green, red order and two bytes of padding up
    // to a multiple of four: 8 bytes a row, 16 in all. The first row stored is the bottom one.
    platform::BitmapInfoHeader header;
    header.width = 2;
    header.height = 2;
    platform::Rect client;
    ASSERT_TRUE(surface->clientRect(client));
    const int paintsBefore = surface->paintCount();
    std::thread worker([&] {
        const auto context = surface->drawingContext();
        ASSERT_TRUE(context);
        EXPECT_TRUE(context->stretchBits({0, 0, client.width(), client.height()}, {0, 0, 2, 2},
                                         header, bits.data(), bits.size()));
    });
    // The worker refers to the locals of this test, so it must end before they do; the paint
    // itself follows when events run.
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return surface->paintCount() > paintsBefore; }));

    const QImage shown = surface->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(client.width(), client.height()));
    const int w = shown.width();
    const int h = shown.height();
    // The second stored row must appear at the top. The corners are sampled because they lie
    // farthest from the seams between the four enlarged pixels.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(w - 1, 0), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(0, h - 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(w - 1, h - 1), QColor(Qt::green));
}

TEST_F(VideoSurfaceTest, CachesTheClientSizeAndReportsChangesOfIt) {
    int resizes = 0;
    surface->setResizeHandler([&] { ++resizes; });
    ASSERT_TRUE(surface->resizeClient(300, 160));
    platform::Rect client;
    ASSERT_TRUE(surface->clientRect(client));
    const double ratio = surface->pixelRatio();
    // Checked before any event runs: the cached client size must already be the new one. It counts
    // device pixels, hence the ratio.
    EXPECT_EQ(client.width(), qRound(300 * ratio)) << "known at once, for the engine's present";
    ASSERT_TRUE(processEventsUntil([&] { return surface->size() == QSize(300, 160); }));
    // The layout margins add 7 on the left and right and 5 above and below: 300 + 14 = 314 and 160
    // + 10 = 170.
    EXPECT_EQ(top.size(), QSize(314, 170));

    top.resize(401, 222);
    ASSERT_TRUE(processEventsUntil([&] { return resizes > 0; }));
    ASSERT_TRUE(surface->clientRect(client));
    // The same margins taken off again: 401 - 14 = 387 and 222 - 10 = 212.
    EXPECT_EQ(client.width(), qRound(387 * ratio));
    EXPECT_EQ(client.height(), qRound(212 * ratio));
}
