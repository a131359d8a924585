// Runs vidoria-cli (or another program) through the shell and collects what it prints.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command line (under a time limit, so that a hang fails instead of blocking).
inline CliResult runShell(const std::string& command) {
    const std::string errPath = "/tmp/vidoria_cli_err_" + std::to_string(::getpid());
    const std::string line = "timeout 60 " + command + " 2>" + errPath;
    std::FILE* pipe = ::popen(line.c_str(), "r");
    CliResult run{-1, {}, {}};
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        run.out.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = readText(errPath);
    std::filesystem::remove(errPath);
    return run;
}

inline CliResult runCli(const std::string& arguments) {
    return runShell(std::string(VIDORIA_CLI) + " " + arguments);
}

inline int countLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace clitest
