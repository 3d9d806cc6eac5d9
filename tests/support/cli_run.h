// Running the real brindlex-cli from a test.
#pragma once

#include <string>

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Runs brindlex-cli with `args` (shell words). `prefix` stands before the command (environment
// assignments such as "HOME=/x ", or "timeout 20 "); `input` is a printf format whose output is
// piped to the program's standard input.
CliRun RunCli(const std::string& args, const std::string& prefix = "", const std::string& input = "");

// The text in single quotes, as one shell word (for texts without a quote of their own).
std::string Q(const std::string& s);
