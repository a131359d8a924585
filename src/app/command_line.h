// The command line at start: --help or --version when either is the only argument, otherwise
// the track to open: the whole command line, not split into options, with every double quote
// removed, so a path with blanks needs no quoting.
#pragma once

#include <string>
#include <string_view>

// Removes the option when it is the first argument; true when it was there.
bool takeLeadingOption(int& argc, char** argv, std::string_view option);

// What the command line asks the program to do.
enum class StartRequest { OpenTrack, ShowHelp, ShowVersion };

// ShowHelp or ShowVersion when "--help" or "--version" is the only argument; OpenTrack for
// every other command line, the empty one included (a track named "--help" opens as "./--help").
StartRequest startRequest(int argc, const char* const* argv);

// The environment variables that tell where the toolkit can show windows.
struct DisplayEnvironment {
    const char* display = nullptr;        // DISPLAY
    const char* waylandDisplay = nullptr; // WAYLAND_DISPLAY
    const char* platform = nullptr;       // QT_QPA_PLATFORM
};

// False when the toolkit would find no window system: neither DISPLAY nor WAYLAND_DISPLAY is
// set and the platform (the argument after -platform, else QT_QPA_PLATFORM, else X11) is X11 or
// Wayland. A platform without a display (offscreen, vnc, ...) needs neither.
bool windowSystemAvailable(int argc, const char* const* argv,
                           const DisplayEnvironment& environment);

// The text that --help prints, in the chosen language, Windows-1252.
std::string helpText();

// The program's arguments joined with single blanks, as the command line that started it.
std::string joinedCommandLine(int argc, const char* const* argv);

// The text without any double-quote character.
std::string withoutQuotes(std::string text);
