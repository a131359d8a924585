// The arguments of a subcommand: its options, their values and its plain arguments, checked
// once, with every mistake reported as one line on stderr. Shared by vidoria-cli and the
// track generator.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Exit statuses: success, a finding (damaged picture, not found), usage or unreadable input.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFinding = 1;
inline constexpr int kExitUsage = 2;

using Arguments = std::vector<std::string>;

// Sets the program name that starts every error line ("vidoria-cli" unless changed).
void setProgramName(const char* name);
// Prints "<program>: <message>" to stderr as one line: line breaks inside become blanks.
void printError(const std::string& message);

// A number of plain digits (decimal, or hexadecimal with base 16 and an optional "0x") within
// the limits; no sign, blank or other character.
bool parseNumber(const std::string& text, int base, int64_t low, int64_t high, int64_t& value);

class CommandLine {
public:
    struct Option {
        const char* name;
        bool takesValue;
        bool repeatable = false; // may be given more than once; values() holds them all
    };

    // Parses the arguments of a command against the options it understands (--help is
    // understood by every command). An unknown option, an option given twice and an option
    // without its value are usage errors.
    CommandLine(const char* command, const char* usage, const std::vector<Option>& options,
                const Arguments& args);

    // What ends the command before it runs: a usage error (printed; kExitUsage), --help (the
    // usage printed; kExitOk), or a count of plain arguments other than the one expected.
    // Nothing when the command should run.
    std::optional<int> stop(size_t expectedArguments) const;

    bool has(const char* option) const;
    std::string value(const char* option, const std::string& absent = {}) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> values(const char* option) const;
    // The option's number; false after printing a usage error when it is not a plain number
    // within the limits. An absent option leaves out unchanged.
    bool number(const char* option, int base, int64_t low, int64_t high, int64_t& out) const;
    const Arguments& arguments() const { return arguments_; }

    // Prints "<command>: <message> (see ... --help)" and returns kExitUsage.
    int usageError(const std::string& message) const;

private:
    std::string command_;
    const char* usage_;
    std::map<std::string, std::string> given_;
    std::map<std::string, std::vector<std::string>> repeated_;
    Arguments arguments_;
    std::string error_;
    bool help_ = false;
};

} // namespace cli
