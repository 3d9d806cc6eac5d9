// A small parser of "--option value" and "--flag" arguments for the command-line front end.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CliArgs {
public:
    // `valued` options take the next argument as their value; `flags` take none. Anything else
    // starting with "--" is an error; the rest are operands.
    CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valued, const std::set<std::string>& flags);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
    std::string value(const std::string& name, const std::string& fallback) const;
    const std::vector<std::string>& operands() const { return operands_; }

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> operands_;
    std::string error_;
};

// Exit statuses of every command.
enum CliStatus : int { cliDone = 0, cliFileFailed = 1, cliUsage = 2 };

// The first step of every command: a bad option is a usage error; --help prints `help`.
// Returns the exit status to end with, or -1 when the command goes on.
int UsageOrHelp(const CliArgs& args, const std::string& command, const char* help);

// Prints "brindlex-cli: <message>" and the hint to stderr; returns cliUsage.
int UsageError(const std::string& command, const std::string& message);
