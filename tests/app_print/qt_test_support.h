// What the viewer's export and print tests share: message boxes kept instead of shown, and
// answers to modal dialogs given while they run.
#pragma once

#include "engine/engine_fixture.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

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
