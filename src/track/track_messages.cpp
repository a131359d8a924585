/*
 * Formats problem texts into one buffer and passes them to the current reporter. The reporting
 * methods return false, so that a failing function can report and return in a single statement.
 */
#include "track/track_messages.h"

#include "platform/message_box.h"
#include "text/text.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Built on first use and shared by every TrackMessages that was given no reporter.
MessageBoxReporter& defaultReporter() {
    static MessageBoxReporter reporter;
    return reporter;
}

} // namespace

void MessageBoxReporter::showError(std::string_view caption, std::string_view text) {
    platform::showMessageBox(caption, text, platform::MessageIcon::Error);
}

void MessageBoxReporter::note(std::string_view text) {
    if (echoNotes_) {
        // The precision bounds the output, as a string_view need not end in a null character.
        std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

TrackMessages::TrackMessages(TrackReporter* reporter) {
    setReporter(reporter);
}

void TrackMessages::setReporter(TrackReporter* reporter) {
    // Keeps reporter_ non-null, so the calls through it need no check. The reporter is not owned
    // and must outlive its use here.
    reporter_ = reporter != nullptr ? reporter : &defaultReporter();
}

bool TrackMessages::showError(const char* caption, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text_, sizeof text_, format, arguments);
    va_end(arguments);
    reporter_->showError(caption, text_);
    return false;
}

bool TrackMessages::report(const char* format, ...) {
    // Formatting into a separate buffer lets an argument point into text_ itself.
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::snprintf(text_, sizeof text_, "%s", text);
    reporter_->note(text_);
    return false;
}

bool TrackMessages::showText(const char* caption) {
    reporter_->showError(caption, text_);
    return false;
}

bool TrackMessages::reportKey(const char* key) {
    return report("%s", lookupText(key));
}
