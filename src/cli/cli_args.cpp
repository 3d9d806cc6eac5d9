#include "cli/cli_args.h"

#include <cstdio>

CliArgs::CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                 const std::set<std::string>& flags) {
    bool operandsOnly = false;
    for (size_t i = 0; i < args.size() && error_.empty(); ++i) {
        const std::string& a = args[i];
        if (operandsOnly || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            operands_.push_back(a);
        } else if (a == "--") {
            operandsOnly = true;
        } else if (valued.count(a)) {
            if (i + 1 >= args.size()) error_ = "option " + a + " needs a value";
            else values_[a] = args[++i];
        } else if (flags.count(a)) {
            values_[a] = "";
        } else {
            error_ = "unknown option " + a;
        }
    }
}

std::optional<std::string> CliArgs::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string CliArgs::value(const std::string& name, const std::string& fallback) const {
    return value(name).value_or(fallback);
}

int UsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "brindlex-cli: %s\nTry 'brindlex-cli %s--help'.\n", message.c_str(),
                 command.empty() ? "" : (command + " ").c_str());
    return cliUsage;
}

int UsageOrHelp(const CliArgs& args, const std::string& command, const char* help) {
    if (!args.ok()) return UsageError(command, args.error());
    if (args.has("--help")) {
        std::fputs(help, stdout);
        return cliDone;
    }
    return -1;
}
