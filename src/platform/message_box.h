// Modal message boxes. The viewer installs its toolkit's implementation; without one, a
// message goes to stderr as one line (texts are Windows-1252 and converted to UTF-8 there).
#pragma once

#include <string_view>

namespace platform {

enum class MessageIcon { None, Error, Warning, Information };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void show(std::string_view caption, std::string_view text, MessageIcon icon) = 0;
};

// Shows a message box through the installed service.
void showMessageBox(std::string_view caption, std::string_view text, MessageIcon icon);

// Installs a service (none: back to the stderr one); returns the previous one.
MessageBoxService* setMessageBoxService(MessageBoxService* service);

} // namespace platform
