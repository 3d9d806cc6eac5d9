// The option parser of the command-line front end: getopt_long's rules ("--opt value",
// "--opt=value", unique abbreviations, "--" ends the options), with the short forms -h (--help)
// and -0 (--null) wherever the long form is known.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CliArgs {
public:
    enum class Order {
        Mixed,          // options and operands in any order
        StopAtOperand,  // the first operand and everything after it are operands (a command line)
    };

    // `valued` options take a value ("--x v" or "--x=v"); `flags` take none. Names are given with
    // their leading "--". Any other option is an error; the rest are operands.
    CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valued, const std::set<std::string>& flags,
            Order order = Order::Mixed);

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
// Returns the exit status to end with, or nullopt when the command goes on.
std::optional<int> UsageOrHelp(const CliArgs& args, const std::string& command, const char* help);

// Prints "brindlex-cli: <message>" and the hint to stderr; returns cliUsage.
int UsageError(const std::string& command, const std::string& message);

// The start of every command over files: UsageOrHelp, then the file operands with the lists they
// name: "-" and --files-from FILE ("-": standard input) stand for the names read from there, one
// per line, or NUL-terminated with --null (as `find -print0` writes them). No operand at all is a
// usage error saying `noFiles`. Returns the exit status to end with, or nullopt when the command
// goes on with `files`.
std::optional<int> ReadFileOperands(const CliArgs& args, const std::string& command, const char* help,
                                    const char* noFiles, std::vector<std::string>& files);

// The operands with each folder replaced by its MP3 files, in the listing's order.
std::vector<std::string> WithFoldersAsTheirMp3Files(const std::vector<std::string>& operands);
