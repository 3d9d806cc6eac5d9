// brindlex-cli: the engines of Brindlex for scripts.
#include "cli/cli_args.h"
#include "cli/cli_journal.h"
#include "cli/commands.h"
#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/heap_pages.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"
#include "core/version.h"

#include <cstdio>
#include <cstring>
#include <exception>

using namespace brindlex;

namespace {

const char* kUsage =
    "usage: brindlex-cli [--codepage NAME] COMMAND [OPTIONS] ...\n"
    "       brindlex-cli --help | --version\n"
    "\n"
    "Commands:\n"
    "  info [--json] FILE...      ID3v1, ID3v2 and MPEG details of each file\n"
    "  names [options] DIR|FILE...\n"
    "                             the MP3 files with the names their tags propose\n"
    "  rename [options] [--dry-run] DIR|FILE...\n"
    "                             rename the MP3 files to their proposed names\n"
    "  write [fields] [--v2 MODE] DIR|FILE...\n"
    "                             write the given fields to every file's ID3v1 tag (and its ID3v2 tag)\n"
    "  tags-from-names [--pattern P] [--dry-run] DIR|FILE...\n"
    "                             write the fields each file's name gives by the pattern to its tags\n"
    "  strip-v2 FILE...           remove ID3v2 tags (ID3v1 made from them first when missing)\n"
    "  history [--json]           the change journal: the commands that changed files\n"
    "  undo [--dry-run] [ID]      undo the last command (or entry ID); rolls back an interrupted one\n"
    "\n"
    "Options:\n"
    "  --codepage NAME  the single-byte code page of tag texts (an iconv name, e.g. CP1250);\n"
    "                   default: the settings key CodePage, else one chosen by the locale\n"
    "  -h, --help       this text; 'brindlex-cli COMMAND --help' tells a command's options\n"
    "  --version        the program's version\n"
    "A FILE of \"-\" reads the names from standard input, one per line (NUL-terminated with -0).\n"
    "Exit status: 0 done, 1 some file failed (the system's error text on stderr), 2 usage.\n"
    "rename, write, tags-from-names and strip-v2 record what they change in the change journal first\n"
    "($XDG_STATE_HOME/brindlex/journal, default ~/.local/state/brindlex/journal), so 'undo' can put it back.\n";

// The code page: --codepage, else the window's settings key CodePage, else the locale's.
bool ChooseCodePage(const std::string& fromOption, const IniFile& settings) {
    // An explicit --codepage wins. If it is rejected, main reports a usage error.
    if (!fromOption.empty()) return SetCodePage(fromOption);
    const std::string& path = settings.Path();
    // Returns the name it rejected, or empty. A bad name in the settings only warns, keeps the
    // code page already in use, and does not fail.
    const std::string rejected = ApplyCodePageSetting(settings);
    if (!rejected.empty())
        std::fprintf(stderr, "brindlex-cli: unknown single-byte code page '%s' in %s; using %s\n", rejected.c_str(),
                     path.c_str(), CurrentCodePage().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    RaiseOpenFileLimit();
    // 64u << 20 is 67108864 bytes.
    UseLargePagesForHeap(64u << 20);
    // StopAtOperand: only options before the command are global. In "--codepage CP1250 write
    // --title x a.mp3", the operands are "write --title x a.mp3".
    const CliArgs global(Args(argv + 1, argv + argc), {"--codepage"}, {"--help", "--version"},
                         CliArgs::Order::StopAtOperand);
    if (!global.ok()) return UsageError("", global.error());
    if (global.has("--help")) {
        std::fputs(kUsage, stdout);
        return cliDone;
    }
    if (global.has("--version")) {
        std::printf("brindlex %s\n", kBrindlexVersion);
        return cliDone;
    }
    Args args = global.operands();
    const std::string codePage = global.value("--codepage", "");
    // value() cannot tell an empty name from a missing option, so has() is checked too.
    if (global.has("--codepage") && codePage.empty()) return UsageError("", "the code page name must not be empty");
    if (args.empty()) return UsageError("", "no command given");
    IniFile settings(SettingsFilePath());
    // An empty path means there is no settings location, so nothing is loaded.
    if (!settings.Path().empty()) settings.Load(); // a missing or unreadable file: no key set
    if (!ChooseCodePage(codePage, settings)) return UsageError("", "unknown single-byte code page '" + codePage + "'");
    // Done before any command runs, since the commands that change files write to the journal
    // through CliJournal.
    SetUpCliJournal(settings);

    const std::string command = args.front();
    args.erase(args.begin());
    try {
        // The undo command is how an interrupted entry is rolled back: it tells itself.
        if (command != "undo") ReportInterruptedEntries();
        if (command == "history") return RunHistory(args);
        if (command == "undo") return RunUndo(args);
        if (command == "info") return RunInfo(args);
        if (command == "names") return RunNames(args, settings);
        if (command == "rename") return RunRename(args, settings);
        if (command == "write") return RunWrite(args, settings);
        if (command == "tags-from-names") return RunTagsFromNames(args, settings);
        if (command == "strip-v2") return RunStripV2(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindlex-cli: %s\n", e.what());
        return cliFileFailed;
    }
    // Reached only when no command name matched.
    return UsageError("", "unknown command '" + command + "'");
}
