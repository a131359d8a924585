// How the track reader tells about problems. Failures of opening (and of setting up the
// decoders) go to a reporter that the owner gives: the viewer's shows a message box, the command
// line's collects the text. Problems while moving become the reader's message text, which the
// idle screen shows; a reporter may echo them as well (a console does).
#pragma once

#include <string>
#include <string_view>

class TrackReporter {
public:
    virtual ~TrackReporter() = default;
    // A failure the user must acknowledge: the text under the caption.
    virtual void showError(std::string_view caption, std::string_view text) = 0;
    // The new message text after a problem while moving; nothing by default.
    virtual void note(std::string_view /*text*/) {}
};

// Shows failures in a platform message box with the error icon; notes are dropped, or written
// to standard output as one line each when echoNotes is set.
class MessageBoxReporter final : public TrackReporter {
public:
    explicit MessageBoxReporter(bool echoNotes = false) : echoNotes_(echoNotes) {}
    void showError(std::string_view caption, std::string_view text) override;
    void note(std::string_view text) override;

private:
    bool echoNotes_;
};

// Keeps the text of the last failure (Windows-1252) instead of showing it, so that the caller
// can tell it its own way (with the file's name, on one line).
class KeptFailure final : public TrackReporter {
public:
    void showError(std::string_view, std::string_view failure) override { text = failure; }
    std::string text;
};

// The reader's message text and the reporter it passes failures to.
class TrackMessages {
public:
    // A reporter of nullptr shows message boxes without echo.
    explicit TrackMessages(TrackReporter* reporter);

    void setReporter(TrackReporter* reporter);
    const char* text() const { return text_; }
    void clear() { text_[0] = '\0'; }

    // Formats at most 511 characters into the message text and passes it to the reporter's
    // showError under the caption; false.
    bool showError(const char* caption, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // Formats at most 255 characters into the message text, replacing it, and passes it to the
    // reporter's note; false.
    bool report(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool reportKey(const char* key);
    // Passes the message text as it stands to the reporter's showError under the caption;
    // false.
    bool showText(const char* caption);

private:
    char text_[512] = {};
    TrackReporter* reporter_;
};
