// The track to open at start: the whole command line, not split into options, with every
// double quote removed, so a path with blanks needs no quoting.
#pragma once

#include <string>
#include <string_view>

// Removes the option when it is the first argument; true when it was there.
bool takeLeadingOption(int& argc, char** argv, std::string_view option);

// The program's arguments joined with single blanks, as the command line that started it.
std::string joinedCommandLine(int argc, const char* const* argv);

// The text without any double-quote character.
std::string withoutQuotes(std::string text);
