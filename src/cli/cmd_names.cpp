// `names` and `rename`: the file list of a folder with every file marked, and renaming it.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/batch/folder_scan.h"
#include "core/batch/proposed_name.h"
#include "core/batch/rename_files.h"
#include "core/platform/codepage.h"
#include "core/platform/io_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <set>
#include <string_view>
#include <sys/stat.h>

using namespace brindlex;

namespace {

const char* kNamesHelp =
    "usage: brindlex-cli names [--pattern P] [--artist-case M] [--title-case M] [--album-case M]\n"
    "                          [--protect WORDS] [--json] [-0] [--files-from LIST] DIR|FILE...\n"
    "Lists the MP3 files of DIR (or the FILEs given), each with the name built from its ID3v1 tag (its\n"
    "present name when it has none). P: %1 artist, %2 title, %3 album, %4 track, %% a percent sign\n"
    "(default \"%1 - %2\"). M: nc|upper|lower|first|each (default each). WORDS keep their spelling\n"
    "(default \"vs. DJ feat. of\"). Each line is \"x<TAB>name<TAB>proposed name\"; with -0 (--null) each\n"
    "file gives two NUL-terminated fields, its name and the proposed name. A FILE is shown as given.\n"
    "A FILE of \"-\" or --files-from LIST reads the names from there, one per line (NUL-terminated with -0).\n";

const char* kRenameHelp =
    "usage: brindlex-cli rename [names options] [--dry-run] [-0] [--files-from LIST] DIR|FILE...\n"
    "Renames every MP3 file of DIR (or the FILEs given) to its proposed name in its own folder; a taken\n"
    "name gets _001 ... _999 before .mp3. Prints \"old -> new\" for each file; with -0 (--null) two\n"
    "NUL-terminated fields instead, the old and the new name. --dry-run renames nothing and prints\n"
    "what a real run would.\n";

const std::set<std::string> kValued = {"--pattern", "--artist-case", "--title-case", "--album-case", "--protect",
                                       "--files-from"};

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

// The files one folder contributes: a whole folder (listed when its turn comes), or the files
// given, by their names on disk and the texts that stand for them.
struct FolderFiles {
    std::string Folder;
    std::vector<std::string> Names;
    std::vector<std::string> Shown;
    bool WholeFolder = false;
};

// Calls `each` with every file of the group in order: the text shown for it, its name and its
// proposed name. A whole folder is scanned on all cores, which build the proposed names too.
void ForEachProposal(const FolderFiles& g, const NameRules& rules,
                     const std::function<void(const std::string&, const std::string&, const std::string&)>& each) {
    if (g.WholeFolder) {
        const std::atomic<bool> never{false};
        ScanOptions options;
        options.Rules = &rules;
        ScanFolder(g.Folder, "mp3", 512,
                   [&](std::vector<ScannedFile>&& batch) {
                       for (const ScannedFile& f : batch) each(f.Name, f.Name, f.Proposed);
                   },
                   never, options);
        return;
    }
    for (size_t i = 0; i < g.Names.size(); ++i) each(g.Shown[i], g.Names[i], ProposedName(g.Folder, g.Names[i], rules));
}

// A folder operand gives its MP3 files, shown by name; file operands give themselves, shown as
// given, the files of one folder in one group (one rename plan), in the order of their first file. Prints why an operand cannot be used; returns
// cliFileFailed then, else cliDone.
int CollectFiles(const std::vector<std::string>& operands, std::vector<FolderFiles>& groups) {
    int status = cliDone;
    for (const std::string& operand : operands) {
        struct stat st {};
        if (::stat(operand.c_str(), &st) != 0) {
            std::fprintf(stderr, "brindlex-cli: %s: %s\n", operand.c_str(), SystemErrorTextFromErrno(errno).c_str());
            status = cliFileFailed;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            groups.push_back({operand, {}, {}, true});
            continue;
        }
        const size_t slash = operand.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : operand.substr(0, slash);
        const std::string name = slash == std::string::npos ? operand : operand.substr(slash + 1);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const FolderFiles& g) { return !g.WholeFolder && g.Folder == folder; });
        if (group == groups.end()) group = groups.insert(groups.end(), {folder, {}, {}, false});
        group->Names.push_back(name);
        group->Shown.push_back(operand);
    }
    return status;
}

// Parses the arguments shared by names and rename and finds the files; returns -1 when the command
// may go on with `status` as its result so far.
int Prepare(const char* command, const char* help, const CliArgs& a, NameRules& rules, std::vector<FolderFiles>& groups,
            int& status) {
    if (const int usage = UsageOrHelp(a, command, help); usage >= 0) return usage;
    std::vector<std::string> operands;
    if (const std::string err = ExpandFileOperands(a, operands); !err.empty()) {
        std::fprintf(stderr, "brindlex-cli: %s\n", err.c_str());
        return cliFileFailed;
    }
    if (a.operands().empty() && !a.has("--files-from")) return UsageError(command, "give a folder or files");
    if (const std::string err = ReadRules(a, rules); !err.empty()) return UsageError(command, err);
    status = CollectFiles(operands, groups);
    return -1;
}

// One record of the plain output: "<lead>a<between>b" lines ("x<TAB>a<TAB>b", "a -> b"), or two
// NUL-terminated fields; put together in `line` and written at once.
void PrintPair(std::string& line, bool nul, std::string_view lead, std::string_view between, const std::string& a,
               const std::string& b) {
    line.clear();
    if (nul)
        line.append(a.c_str(), a.size() + 1).append(b.c_str(), b.size() + 1);
    else
        line.append(lead).append(a).append(between).append(b).append(1, '\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
}

} // namespace

int RunNames(const Args& args) {
    CliArgs a(args, kValued, {"--json", "--null", "--help"});
    NameRules rules;
    std::vector<FolderFiles> groups;
    int status = cliDone;
    if (const int done = Prepare("names", kNamesHelp, a, rules, groups, status); done >= 0) return done;
    const bool json = a.has("--json");
    if (json) std::fputs("[", stdout);
    bool first = true;
    const bool nul = a.has("--null");
    std::string line;
    for (const FolderFiles& g : groups) {
        ForEachProposal(g, rules, [&](const std::string& shown, const std::string&, const std::string& proposed) {
            if (json) {
                line.assign(first ? "\n  " : ",\n  ");
                JsonLineWriter(line).Object().Name("file", shown).Key("marked").Bool(true).Name("proposed", proposed).End();
                std::fwrite(line.data(), 1, line.size(), stdout);
            } else {
                PrintPair(line, nul, "x\t", "\t", shown, proposed);
            }
            first = false;
        });
    }
    if (json) std::fputs(first ? "]\n" : "\n]\n", stdout);
    return status;
}

int RunRename(const Args& args) {
    CliArgs a(args, kValued, {"--dry-run", "--null", "--help"});
    NameRules rules;
    std::vector<FolderFiles> groups;
    int status = cliDone;
    if (const int done = Prepare("rename", kRenameHelp, a, rules, groups, status); done >= 0) return done;
    // The names are all computed first, as the window shows them before "Rename files" runs; the
    // dry run prints the plan that the real run carries out.
    std::vector<std::vector<RenameRequest>> requestsOf(groups.size());
    std::vector<std::vector<std::string>> shownOf(groups.size());
    std::vector<std::string> files;
    for (size_t n = 0; n < groups.size(); ++n)
        ForEachProposal(groups[n], rules, [&](const std::string& text, const std::string& name, const std::string& proposed) {
            shownOf[n].push_back(text);
            requestsOf[n].push_back({name, proposed});
            files.push_back(JoinPath(groups[n].Folder, name));
        });
    const std::unique_ptr<JournalEntry> journal = a.has("--dry-run") ? nullptr : BeginCliEntry("rename", files);
    std::string line;
    for (size_t n = 0; n < groups.size(); ++n) {
        const FolderFiles& g = groups[n];
        const std::vector<RenameRequest>& requests = requestsOf[n];
        const std::vector<std::string>& shown = shownOf[n];
        const std::vector<PlannedRename> plan = PlanRenames(g.Folder, requests);
        std::vector<RenameResult> results;
        if (a.has("--dry-run")) {
            for (const PlannedRename& entry : plan) results.push_back({entry.NewName, entry.Error});
        } else {
            results = CarryOutRenames(g.Folder, plan, journal.get());
        }
        for (size_t i = 0; i < plan.size(); ++i) {
            if (const int err = results[i].Error) {
                // Named with its folder: a folder operand shows its files by name alone.
                const std::string named = g.WholeFolder ? JoinPath(g.Folder, shown[i]) : shown[i];
                std::fprintf(stderr, "brindlex-cli: %s: %s\n", named.c_str(), SystemErrorTextFromErrno(err).c_str());
                status = cliFileFailed;
                continue;
            }
            PrintPair(line, a.has("--null"), "", " -> ", shown[i], results[i].NewName);
        }
    }
    return status;
}
