// brindlex-cli: the engines of Brindlex for scripts.
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "core/platform/codepage.h"
#include "core/platform/ini_file.h"
#include "core/platform/messages.h"
#include "core/platform/settings_location.h"

#include <cstdio>
#include <cstring>
#include <exception>

using namespace brindlex;

namespace {

const char* kUsage =
    "usage: brindlex-cli [--codepage NAME] COMMAND [OPTIONS] ...\n"
    "\n"
    "Commands:\n"
    "  info [--json] FILE...      ID3v1, ID3v2 and MPEG details of each file\n"
    "  names [options] DIR        every MP3 file of DIR with its proposed name\n"
    "  rename [options] [--dry-run] DIR\n"
    "                             rename every MP3 file of DIR to its proposed name\n"
    "  write [fields] FILE...     write the given ID3v1 fields to every FILE\n"
    "  strip-v2 FILE...           remove ID3v2 tags (ID3v1 made from them first when missing)\n"
    "\n"
    "--codepage NAME  the single-byte code page of tag texts (an iconv name, e.g. CP1250);\n"
    "                 default: the settings key CodePage, else one chosen by the locale\n"
    "Exit status: 0 done, 1 some file failed (the system's error text on stderr), 2 usage.\n"
    "'brindlex-cli COMMAND --help' tells a command's options.\n";

// The code page: --codepage, else the window's settings key CodePage, else the locale's.
bool ChooseCodePage(const std::string& fromOption) {
    if (!fromOption.empty()) return SetCodePage(fromOption);
    const std::string path = SettingsFilePath();
    IniFile settings(path);
    if (!path.empty()) settings.Load(); // a missing or unreadable file: no key set
    const std::string rejected = ApplyCodePageSetting(settings);
    if (!rejected.empty())
        std::fprintf(stderr, "brindlex-cli: unknown single-byte code page '%s' in %s; using %s\n", rejected.c_str(),
                     path.c_str(), CurrentCodePage().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    std::string codePage;
    while (!args.empty() && args.front().rfind("--", 0) == 0) {
        if (args.front() == "--help" || args.front() == "-h") {
            std::fputs(kUsage, stdout);
            return cliDone;
        }
        if (args.front() == "--codepage" && args.size() >= 2) {
            codePage = args[1];
            args.erase(args.begin(), args.begin() + 2);
            continue;
        }
        return UsageError("", "unknown option " + args.front());
    }
    if (args.empty()) return UsageError("", "no command given");
    if (!ChooseCodePage(codePage)) return UsageError("", "unknown single-byte code page '" + codePage + "'");
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "brindlex-cli: %s\n", text.c_str()); });

    const std::string command = args.front();
    args.erase(args.begin());
    try {
        if (command == "info") return RunInfo(args);
        if (command == "names") return RunNames(args);
        if (command == "rename") return RunRename(args);
        if (command == "write") return RunWrite(args);
        if (command == "strip-v2") return RunStripV2(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindlex-cli: %s\n", e.what());
        return cliFileFailed;
    }
    return UsageError("", "unknown command '" + command + "'");
}
