// What the viewer's Qt tests share: one application object on the offscreen platform, message
// boxes kept instead of shown, and answers to modal dialogs given while they run.
#pragma once

#include "engine/engine_fixture.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The application object (the platform plugin comes from the test's environment, offscreen
// under CTest). It lives from before the first test to after the last: destroying it among
// the exit handlers would run Qt's clean-up after parts of Qt are already gone.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "test_app_print";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

inline ::testing::Environment* const qtApplicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

struct ShownMessage {
    std::string caption;
    std::string text;
};

class RecordedMessageBoxes final : public platform::MessageBoxService {
public:
    RecordedMessageBoxes() : previous_(platform::setMessageBoxService(this)) {}
    ~RecordedMessageBoxes() override { platform::setMessageBoxService(previous_); }
    void show(std::string_view caption, std::string_view text, platform::MessageIcon) override {
        shown.push_back({std::string(caption), std::string(text)});
    }
    std::vector<ShownMessage> shown;

private:
    platform::MessageBoxService* previous_;
};

// Answers the next modal dialog of type Dialog: polls until it is the active modal widget,
// then calls answer with it (which must accept or reject it). Counts the dialogs answered.
template <typename Dialog> class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                timer_.stop();
                ++answered;
                answer_(*dialog);
            }
        });
        timer_.start(5);
    }
    int answered = 0;

private:
    std::function<void(Dialog&)> answer_;
    QTimer timer_;
};

// An engine test with recorded message boxes.
class ViewerTest : public EngineTest {
protected:
    RecordedMessageBoxes messages;
};
