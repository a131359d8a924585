/*
 * Hands each message to the installed service, or prints it to stderr when there is none. The
 * pointer is loaded once per message, so the null test and the call see the same service.
 */
#include "platform/message_box.h"

#include "platform/code_page.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace platform {

namespace {

class StderrMessageBox final : public MessageBoxService {
public:
    void show(std::string_view caption, std::string_view text, MessageIcon) override {
        std::string line = ansiToUtf8(caption) + ": " + ansiToUtf8(text);
        for (char& c : line) {
            if (c == '\n') {
                c = ' ';
            }
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }
};

StderrMessageBox stderrMessageBox;
std::atomic<MessageBoxService*> installed{nullptr};

} // namespace

void showMessageBox(std::string_view caption, std::string_view text, MessageIcon icon) {
    MessageBoxService* service = installed.load();
    (service != nullptr ? *service : static_cast<MessageBoxService&>(stderrMessageBox))
        .show(caption, text, icon);
}

MessageBoxService* setMessageBoxService(MessageBoxService* service) {
    // Nothing here deletes a service, so whoever installs one must keep it alive while it is
    // installed.
    return installed.exchange(service);
}

} // namespace platform
