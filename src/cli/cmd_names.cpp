// `names` and `rename`: the file list of a folder with every file marked, and renaming it.
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/batch/file_list.h"
#include "core/batch/proposed_name.h"
#include "core/batch/rename_files.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"

#include <cerrno>
#include <cstdio>
#include <set>
#include <sys/stat.h>

using namespace brindlex;

namespace {

const char* kNamesHelp =
    "usage: brindlex-cli names [--pattern P] [--artist-case M] [--title-case M] [--album-case M]\n"
    "                          [--protect WORDS] [--json] DIR\n"
    "Lists the MP3 files of DIR, each with the name built from its ID3v1 tag (its present name when\n"
    "it has none). P: %1 artist, %2 title, %3 album, %4 track, %% a percent sign (default \"%1 - %2\").\n"
    "M: nc|upper|lower|first|each (default each). WORDS keep their spelling (default \"vs. DJ feat. of\").\n";

const char* kRenameHelp =
    "usage: brindlex-cli rename [names options] [--dry-run] DIR\n"
    "Renames every MP3 file of DIR to its proposed name; a taken name gets _001 ... _999 before .mp3.\n"
    "Prints \"old -> new\" for each file; --dry-run renames nothing and prints what a real run would.\n";

const std::set<std::string> kValued = {"--pattern", "--artist-case", "--title-case", "--album-case", "--protect"};

bool ParseCaseMode(const std::string& text, CaseMode& mode) {
    static const std::pair<const char*, CaseMode> modes[] = {{"nc", CaseMode::Unchanged},
                                                             {"upper", CaseMode::AllUpper},
                                                             {"lower", CaseMode::AllLower},
                                                             {"first", CaseMode::FirstWordCapital},
                                                             {"each", CaseMode::EachWordCapital}};
    for (const auto& [name, m] : modes) {
        if (text == name) {
            mode = m;
            return true;
        }
    }
    return false;
}

// Reads the naming options; returns an error text, empty when all were good.
std::string ReadRules(const CliArgs& a, NameRules& rules) {
    rules.Pattern = FromUtf8(a.value("--pattern", kDefaultNamePattern));
    if (rules.Pattern.empty()) return "the pattern must not be empty";
    rules.ProtectedWords = FromUtf8(a.value("--protect", kDefaultProtectedWords));
    const std::pair<const char*, CaseMode*> fields[] = {{"--artist-case", &rules.Modes.Artist},
                                                        {"--title-case", &rules.Modes.Title},
                                                        {"--album-case", &rules.Modes.Album}};
    for (const auto& [option, mode] : fields)
        if (auto v = a.value(option); v && !ParseCaseMode(*v, *mode))
            return "bad letter case '" + *v + "' for " + option + " (nc|upper|lower|first|each)";
    return "";
}

// Parses the arguments shared by names and rename; returns -1 when the command may go on.
int Prepare(const char* command, const char* help, const CliArgs& a, NameRules& rules) {
    if (const int status = UsageOrHelp(a, command, help); status >= 0) return status;
    if (a.operands().size() != 1) return UsageError(command, "give exactly one folder");
    if (const std::string err = ReadRules(a, rules); !err.empty()) return UsageError(command, err);
    struct stat st {};
    const char* folder = a.operands()[0].c_str();
    if (::stat(folder, &st) != 0) {
        std::fprintf(stderr, "brindlex-cli: %s: %s\n", folder, SystemErrorTextFromErrno(errno).c_str());
        return cliFileFailed;
    }
    if (!S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "brindlex-cli: %s: not a folder\n", folder);
        return cliFileFailed;
    }
    return -1;
}

} // namespace

int RunNames(const Args& args) {
    CliArgs a(args, kValued, {"--json", "--help"});
    NameRules rules;
    if (const int status = Prepare("names", kNamesHelp, a, rules); status >= 0) return status;
    const std::string& folder = a.operands()[0];
    const bool json = a.has("--json");
    if (json) std::fputs("[", stdout);
    bool first = true;
    for (const std::string& name : ListFiles(folder, "mp3")) {
        const std::string proposed = ProposedName(folder, name, rules);
        if (json) {
            std::printf("%s\n  {\"file\": %s, \"marked\": true, \"proposed\": %s}", first ? "" : ",",
                        JsonString(name).c_str(), JsonString(proposed).c_str());
        } else {
            std::printf("x\t%s\t%s\n", name.c_str(), proposed.c_str());
        }
        first = false;
    }
    if (json) std::fputs(first ? "]\n" : "\n]\n", stdout);
    return cliDone;
}

int RunRename(const Args& args) {
    CliArgs a(args, kValued, {"--dry-run", "--help"});
    NameRules rules;
    if (const int status = Prepare("rename", kRenameHelp, a, rules); status >= 0) return status;
    const std::string& folder = a.operands()[0];
    // The names are all computed first, as the window shows them before "Rename files" runs; the
    // dry run prints the plan that the real run carries out.
    std::vector<RenameRequest> requests;
    for (const std::string& name : ListFiles(folder, "mp3"))
        requests.push_back({name, ProposedName(folder, name, rules)});
    const std::vector<PlannedRename> plan = PlanRenames(folder, requests);
    std::vector<RenameResult> results;
    if (a.has("--dry-run")) {
        for (const PlannedRename& entry : plan) results.push_back({entry.NewName, entry.Error});
    } else {
        results = CarryOutRenames(folder, plan);
    }
    int status = cliDone;
    for (size_t i = 0; i < plan.size(); ++i) {
        const std::string& name = plan[i].CurrentName;
        if (const int err = results[i].Error) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", name.c_str(), SystemErrorTextFromErrno(err).c_str());
            status = cliFileFailed;
        }
        std::printf("%s -> %s\n", name.c_str(), results[i].NewName.c_str());
    }
    return status;
}
