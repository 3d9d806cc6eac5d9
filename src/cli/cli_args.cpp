/*
 * Parses a command's arguments with getopt_long and carries out the steps the command-line
 * commands share. CliArgs builds getopt's long-option table from the valued and flag option sets,
 * stores values under their "--" names, collects operands and stops at the first error.
 * UsageOrHelp turns an error or --help into an exit status, and ReadFileOperands adds the names
 * from list files to the operand files. WithFoldersAsTheirMp3Files replaces each folder with its
 * .mp3 entries.
 */
#include "cli/cli_args.h"

#include "core/batch/file_list.h"
#include "core/platform/file_io.h"
#include "core/platform/io_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <getopt.h>
#include <sys/stat.h>

using namespace brindlex;

namespace {

// Short forms and the long options they stand for.
const std::pair<char, const char*> kShortForms[] = {{'h', "--help"}, {'0', "--null"}};

// Long options get ids above every character so that getopt's answers tell them from short ones.
constexpr int kLongBase = 256;

// The option as typed, without any "=value": "--fo=1" gives "--fo".
std::string OptionText(const char* arg) {
    const std::string text(arg);
    return text.substr(0, text.find('='));
}

} // namespace

CliArgs::CliArgs(const std::vector<std::string>& args, const std::set<std::string>& valued,
                 const std::set<std::string>& flags, Order order) {
    std::vector<std::string> names;  // without "--", index = id - kLongBase
    std::vector<option> longOptions;
    for (const std::string& n : valued) names.push_back(n.substr(2));
    for (const std::string& n : flags) names.push_back(n.substr(2));
    // Valued names were pushed first, so the first valued.size() ids take arguments. Each set is
    // ordered, so valued {"--x"} and flags {"--f","--help"} give ids 256 x, 257 f, 258 help. names
    // is not changed after this, so the c_str pointers in the table stay valid.
    for (size_t i = 0; i < names.size(); ++i)
        longOptions.push_back({names[i].c_str(), i < valued.size() ? required_argument : no_argument, nullptr,
                               kLongBase + static_cast<int>(i)});
    // getopt_long finds the end of the table by this all-zero entry.
    longOptions.push_back({nullptr, 0, nullptr, 0});
    // '-': operands come back in order (1) whatever POSIXLY_CORRECT says; '+': stop at the first one.
    // ':': a missing value is told apart from an unknown option.
    std::string shortOptions = order == Order::Mixed ? "-:" : "+:";
    // A short form is offered only when its long option is one of the flags, so -h is unknown to a
    // parser without --help.
    for (const auto& [c, name] : kShortForms)
        if (flags.count(name)) shortOptions += c;

    // getopt wants a mutable argv with the program name first.
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back("brindlex-cli");
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    optind = 0;  // glibc: start afresh, also after an earlier parse stopped in the middle
    // getopt prints nothing; each error is put into error_ below.
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (c == -1) break;
        // With the '-' order, each operand found among the options comes back as 1, with optarg
        // holding it.
        if (c == 1) {
            operands_.push_back(optarg);
        } else if (c >= kLongBase) {
            // A repeated option keeps its last value; a flag has no optarg and stores an empty
            // string.
            values_["--" + names[c - kLongBase]] = optarg ? optarg : "";
        } else if (c == ':') {
            // For a long option, optopt holds its id; otherwise the name is cut from the argument
            // getopt last read.
            const std::string name = optopt >= kLongBase ? "--" + names[optopt - kLongBase] : OptionText(argv[optind - 1]);
            error_ = "option '" + name + "' requires an argument";
            break;
        } else if (c == '?') {
            // Three cases: a long flag given "=value", an unknown short character, and (optopt 0)
            // an unknown or ambiguous long option.
            if (optopt >= kLongBase) {
                error_ = "option '--" + names[optopt - kLongBase] + "' doesn't allow an argument";
            } else if (optopt != 0) {
                error_ = std::string("unknown option '-") + static_cast<char>(optopt) + "'";
            } else {
                const std::string text = OptionText(argv[optind - 1]);
                size_t matches = 0;
                // With --files-from and --force, "--f" starts both, counts 2 and is called
                // ambiguous.
                for (const std::string& n : names) matches += ("--" + n).rfind(text, 0) == 0;
                error_ = matches > 1 ? "option '" + text + "' is ambiguous" : "unknown option '" + text + "'";
            }
            break;
        } else {
            for (const auto& [shortForm, name] : kShortForms)
                if (c == shortForm) values_[name] = "";
        }
    }
    // The '+' order stops at the first operand, and a "--" ends the options; all arguments from
    // optind on are operands. After an error none are added.
    if (error_.empty())
        for (int i = optind; i < argc; ++i) operands_.push_back(argv[i]);
}

// nullopt when the option was not given; a flag that was given yields "".
std::optional<std::string> CliArgs::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string CliArgs::value(const std::string& name, const std::string& fallback) const {
    return value(name).value_or(fallback);
}

// Command "tag" prints "Try 'brindlex-cli tag --help'."; the result is always cliUsage.
int UsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "brindlex-cli: %s\nTry 'brindlex-cli %s--help'.\n", message.c_str(),
                 command.empty() ? "" : (command + " ").c_str());
    return cliUsage;
}

std::optional<int> UsageOrHelp(const CliArgs& args, const std::string& command, const char* help) {
    // An error wins over --help when both are given; nullopt means the command goes on.
    if (!args.ok()) return UsageError(command, args.error());
    if (args.has("--help")) {
        std::fputs(help, stdout);
        return cliDone;
    }
    return std::nullopt;
}

namespace {

// Appends the names of a list file; false with errno set when it cannot be read.
bool ReadNameList(const std::string& path, bool nul, std::vector<std::string>& files) {
    FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!in) return false;
    const int end = nul ? '\0' : '\n';
    // A line at a time: the lists may name many thousands of files.
    char* line = nullptr;
    size_t capacity = 0;
    for (ssize_t n; (n = ::getdelim(&line, &capacity, end, in)) > 0;) {
        // The delimiter is cut only when it is present, so a last line without one keeps all its
        // bytes; empty lines are dropped.
        const size_t length = static_cast<size_t>(n) - (line[n - 1] == end ? 1 : 0);
        if (length > 0) files.emplace_back(line, length);
    }
    const bool failed = std::ferror(in) != 0;
    // errno is saved before free and fclose can change it, so the caller reports the read's own
    // error.
    const int err = errno;
    std::free(line);
    if (in != stdin) std::fclose(in);
    errno = err;
    return !failed;
}

} // namespace

std::optional<int> ReadFileOperands(const CliArgs& args, const std::string& command, const char* help,
                                    const char* noFiles, std::vector<std::string>& files) {
    if (const std::optional<int> status = UsageOrHelp(args, command, help)) return status;
    const bool nul = args.has("--null");
    std::vector<std::string> lists;
    if (auto from = args.value("--files-from")) lists.push_back(*from);
    for (const std::string& operand : args.operands()) {
        // A bare "-" is a list read from standard input, not a file named "-".
        if (operand == "-") lists.push_back(operand);
        else files.push_back(operand);
    }
    for (const std::string& list : lists)
        if (!ReadNameList(list, nul, files)) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", list == "-" ? "standard input" : list.c_str(),
                         SystemErrorTextFromErrno(errno).c_str());
            return cliFileFailed;
        }
    // Only no list and no operand is a usage error, so an empty list file is not one.
    if (lists.empty() && args.operands().empty()) return UsageError(command, noFiles);
    return std::nullopt;
}

std::vector<std::string> WithFoldersAsTheirMp3Files(const std::vector<std::string>& operands) {
    std::vector<std::string> files;
    for (const std::string& operand : operands) {
        struct stat st {};
        // A folder gives its .mp3 entries, joined to its path in ListFiles' order; anything else,
        // even a path stat cannot read, is kept as given.
        if (::stat(operand.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            for (const std::string& name : ListFiles(operand, "mp3")) files.push_back(JoinPath(operand, name));
        } else {
            files.push_back(operand);
        }
    }
    return files;
}
