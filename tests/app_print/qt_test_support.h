// What the viewer's Qt tests share: one application object on the offscreen platform, message
// boxes kept instead of shown, and answers to modal dialogs given while they run.
#pragma once

#include "engine/engine_fixture.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

// The application object, created on first use (the platform plugin comes from the test's
// environment, offscreen under CTest).
inline QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "test_app_print";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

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

// An engine test with the application object and recorded message boxes.
class ViewerTest : public EngineTest {
protected:
    ViewerTest() { testApplication(); }
    RecordedMessageBoxes messages;
};
