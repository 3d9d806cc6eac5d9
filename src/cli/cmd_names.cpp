// `names` and `rename`: the file list of a folder with every file marked, and renaming it.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "core/batch/folder_scan.h"
#include "core/batch/proposed_name.h"
#include "core/commands/rename.h"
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
    "                          [--protect WORDS] [--prefer v1|v2] [--json] [-0] [--files-from LIST] DIR|FILE...\n"
    "Lists the MP3 files of DIR (or the FILEs given), each with the name built from its tags (its\n"
    "present name when it has none). P: %1 artist, %2 title, %3 album, %4 track, %% a percent sign\n"
    "(default \"%1 - %2\"). M: nc|upper|lower|first|each (default each). WORDS keep their spelling\n"
    "(default \"vs. DJ feat. of\"). --prefer v1: the ID3v1 tag where the file has one, else its ID3v2\n"
    "tag; v2: the ID3v2 tag where it has one, else ID3v1 (default: the settings key NameSource, else v1).\n"
    "Each line is \"x<TAB>name<TAB>proposed name\"; with -0 (--null) each file gives two NUL-terminated\n"
    "fields, its name and the proposed name. A FILE is shown as given. A FILE of \"-\" or\n"
    "--files-from LIST reads the names from there, one per line (NUL-terminated with -0).\n";

const char* kRenameHelp =
    "usage: brindlex-cli rename [names options] [--dry-run] [-0] [--files-from LIST] DIR|FILE...\n"
    "Renames every MP3 file of DIR (or the FILEs given) to its proposed name in its own folder; a taken\n"
    "name gets _001 ... _999 before .mp3. Prints \"old -> new\" for each file; with -0 (--null) two\n"
    "NUL-terminated fields instead, the old and the new name. --dry-run renames nothing and prints\n"
    "what a real run would.\n";

const std::set<std::string> kValued = {"--pattern", "--artist-case", "--title-case", "--album-case", "--protect",
                                       "--prefer", "--files-from"};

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
std::string ReadRules(const CliArgs& a, const IniFile& settings, NameRules& rules) {
    rules.Pattern = a.value("--pattern", kDefaultNamePattern);
    if (rules.Pattern.empty()) return "the pattern must not be empty";
    rules.ProtectedWords = a.value("--protect", kDefaultProtectedWords);
    rules.Source = NameSourceSetting(settings);
    if (auto v = a.value("--prefer"); v && !ParseNameSource(*v, rules.Source))
        return "bad tag '" + *v + "' for --prefer (v1|v2)";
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
                     const std::function<void(const std::string&, const std::string&, const NameProposal&)>& each) {
    if (g.WholeFolder) {
        const std::atomic<bool> never{false};
        ScanOptions options;
        options.Rules = &rules;
        NameProposal proposal;
        ScanFolder(g.Folder, "mp3", 512,
                   [&](std::vector<ScannedFile>&& batch) {
                       for (ScannedFile& f : batch) {
                           proposal.Name = std::move(f.Proposed);
                           proposal.From = f.ProposedFrom;
                           each(f.Name, f.Name, proposal);
                       }
                   },
                   never, options);
        return;
    }
    const NameProposer proposer(rules);
    const bool allId3v2 = rules.Source == NameSource::Id3v2First;
    for (size_t i = 0; i < g.Names.size(); ++i) {
        const ScannedFile file = ReadFileTags(g.Folder, g.Names[i], allId3v2);
        each(g.Shown[i], g.Names[i], proposer.Propose(g.Names[i], file.Tag, file.Id3v2.get()));
    }
}

// The JSON word of the tag a name comes from: "id3v1", "id3v2"; null for none.
const char* SourceWord(NameTag tag) {
    switch (tag) {
    case NameTag::Id3v1: return "id3v1";
    case NameTag::Id3v2: return "id3v2";
    default: return nullptr;
    }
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

// Parses the arguments shared by names and rename and finds the files; returns nullopt when the
// command may go on with `status` as its result so far.
std::optional<int> Prepare(const char* command, const char* help, const CliArgs& a, const IniFile& settings,
                           NameRules& rules, std::vector<FolderFiles>& groups, int& status) {
    std::vector<std::string> operands;
    if (const std::optional<int> done = ReadFileOperands(a, command, help, "give a folder or files", operands))
        return done;
    if (const std::string err = ReadRules(a, settings, rules); !err.empty()) return UsageError(command, err);
    status = CollectFiles(operands, groups);
    return std::nullopt;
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

int RunNames(const Args& args, const IniFile& settings) {
    CliArgs a(args, kValued, {"--json", "--null", "--help"});
    NameRules rules;
    std::vector<FolderFiles> groups;
    int status = cliDone;
    if (const std::optional<int> done = Prepare("names", kNamesHelp, a, settings, rules, groups, status)) return *done;
    const bool json = a.has("--json");
    if (json) std::fputs("[", stdout);
    bool first = true;
    const bool nul = a.has("--null");
    std::string line;
    for (const FolderFiles& g : groups) {
        ForEachProposal(g, rules, [&](const std::string& shown, const std::string&, const NameProposal& proposed) {
            if (json) {
                line.assign(first ? "\n  " : ",\n  ");
                JsonLineWriter w(line);
                w.Object().Name("file", shown).Key("marked").Bool(true).Name("proposed", proposed.Name).Key("source");
                if (const char* source = SourceWord(proposed.From))
                    w.String(source);
                else
                    w.Null();
                w.End();
                std::fwrite(line.data(), 1, line.size(), stdout);
            } else {
                PrintPair(line, nul, "x\t", "\t", shown, proposed.Name);
            }
            first = false;
        });
    }
    if (json) std::fputs(first ? "]\n" : "\n]\n", stdout);
    return status;
}

int RunRename(const Args& args, const IniFile& settings) {
    CliArgs a(args, kValued, {"--dry-run", "--null", "--help"});
    NameRules rules;
    std::vector<FolderFiles> groups;
    int status = cliDone;
    if (const std::optional<int> done = Prepare("rename", kRenameHelp, a, settings, rules, groups, status)) return *done;
    // The names are all computed first, as the window shows them before "Rename files" runs; the
    // dry run prints the plan that the real run carries out.
    std::vector<RenameFolder> folders(groups.size());
    std::vector<std::vector<std::string>> shownOf(groups.size());
    for (size_t n = 0; n < groups.size(); ++n) {
        folders[n].Folder = groups[n].Folder;
        ForEachProposal(groups[n], rules, [&](const std::string& text, const std::string& name, const NameProposal& proposed) {
            shownOf[n].push_back(text);
            folders[n].Requests.push_back({name, proposed.Name});
        });
    }
    const std::vector<RenameFolderResult> done = RenameFiles(CliJournal(), "rename", folders, a.has("--dry-run"));
    std::string line;
    for (size_t n = 0; n < groups.size(); ++n) {
        const FolderFiles& g = groups[n];
        const std::vector<std::string>& shown = shownOf[n];
        const std::vector<RenameResult>& results = done[n].Results;
        for (size_t i = 0; i < results.size(); ++i) {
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
