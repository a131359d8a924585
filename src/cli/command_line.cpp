/*
 * Turns a subcommand's arguments into options and plain arguments, and words the errors about
 * them. The constructor walks the arguments once and keeps the first mistake without printing it.
 * A command then asks stop(), which prints that mistake, the help text or a wrong argument count
 * and gives the exit status. After that it reads its options; number() checks a value's limits
 * only at this point and prints its own error. All error lines pass through printError and share
 * one program name.
 */
#include "cli/command_line.h"

#include <cstdio>

namespace cli {

namespace {

const char* programName = "vidoria-cli";

int digitValue(char c, int base) {
    // 99 stands for no digit: it is above both bases in use, so the last line turns it into -1. In
    // base 10 the letter 'a' gives 10 and is refused the same way.
    int value = 99;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

} // namespace

void setProgramName(const char* name) {
    // Only the pointer is kept, so the name must stay valid for as long as errors may be printed.
    programName = name;
}

void printError(const std::string& message) {
    std::string line = message;
    for (char& c : line) {
        c = c == '\n' || c == '\r' ? ' ' : c;
    }
    std::fprintf(stderr, "%s: %s\n", programName, line.c_str());
}

bool parseNumber(const std::string& text, int base, int64_t low, int64_t high, int64_t& value) {
    size_t start = 0;
    // A bare "0x" is too short to lose its prefix and then fails at the 'x'.
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        start = 2;
    }
    if (start == text.size()) {
        return false;
    }
    int64_t parsed = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0) {
            return false;
        }
        // With limit 51 and text "52", the 5 is already above (51 - 2) / 10 = 4, so the 2 is
        // refused; "51" passes because 5 is not above 5. The first test is needed for limits below
        // 9: with limit 5 and digit 7, -2 / 10 truncates to 0 and the 7 would pass.
        if (digit > high || parsed > (high - digit) / base) {
            return false; // above the limit, and kept from overflowing
        }
        parsed = parsed * base + digit;
    }
    if (parsed < low) {
        return false;
    }
    value = parsed;
    return true;
}

CommandLine::CommandLine(const char* command, const char* usage, const std::vector<Option>& options,
                         const Arguments& args)
    : command_(command), usage_(usage) {
    for (size_t i = 0; i < args.size() && error_.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            help_ = true;
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : options) {
            option = arg == o.name ? &o : option;
        }
        if (option == nullptr) {
            // A lone "-" counts as a plain argument; anything longer that starts with a dash must
            // be a known option.
            if (arg.size() > 1 && arg[0] == '-') {
                error_ = "unknown option " + arg;
            } else {
                arguments_.push_back(arg);
            }
        } else if (given_.count(arg) != 0 && !option->repeatable) {
            error_ = arg + " is given twice";
        } else if (option->takesValue && i + 1 == args.size()) {
            error_ = arg + " needs a value";
        } else {
            // The next argument is taken as the value even if it starts with a dash. A flag stores
            // an empty text, so has() still finds it. For a repeated option this map holds the
            // last value, the other all of them.
            given_[arg] = option->takesValue ? args[++i] : std::string();
            repeated_[arg].push_back(given_[arg]);
        }
    }
}

std::optional<int> CommandLine::stop(size_t expectedArguments) const {
    // A mistake goes before --help when both are present.
    if (!error_.empty()) {
        return usageError(error_);
    }
    if (help_) {
        std::fputs(usage_, stdout);
        return kExitOk;
    }
    if (arguments_.size() != expectedArguments) {
        return usageError(arguments_.size() < expectedArguments
                              ? "missing argument"
                              : "unexpected argument " + arguments_[expectedArguments]);
    }
    return std::nullopt;
}

bool CommandLine::has(const char* option) const {
    return given_.count(option) != 0;
}

std::string CommandLine::value(const char* option, const std::string& absent) const {
    const auto found = given_.find(option);
    return found != given_.end() ? found->second : absent;
}

std::vector<std::string> CommandLine::values(const char* option) const {
    const auto found = repeated_.find(option);
    return found != repeated_.end() ? found->second : std::vector<std::string>{};
}

bool CommandLine::number(const char* option, int base, int64_t low, int64_t high,
                         int64_t& out) const {
    const auto found = given_.find(option);
    if (found == given_.end() || parseNumber(found->second, base, low, high, out)) {
        return true;
    }
    char range[96];
    // 96 characters are enough: the longest text, with two 64-bit limits, takes under 60.
    if (base == 16) {
        std::snprintf(range, sizeof range, "a hexadecimal number up to %llX",
                      static_cast<unsigned long long>(high));
    } else {
        std::snprintf(range, sizeof range, "a number from %lld to %lld",
                      static_cast<long long>(low), static_cast<long long>(high));
    }
    usageError(std::string(option) + " takes " + range + ", not '" + found->second + "'");
    return false;
}

int CommandLine::usageError(const std::string& message) const {
    printError(command_ + ": " + message + " (see " + programName + " " + command_ + " --help)");
    return kExitUsage;
}

} // namespace cli
