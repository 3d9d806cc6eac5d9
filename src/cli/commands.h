// The commands of brindlex-cli. Each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

namespace brindlex { class IniFile; }

int RunInfo(const Args& args);
// names and rename take the source of the names from the settings unless --prefer gives it.
int RunNames(const Args& args, const brindlex::IniFile& settings);
int RunRename(const Args& args, const brindlex::IniFile& settings);
// write takes the ID3v2 mode from the settings unless --v2 gives it.
int RunWrite(const Args& args, const brindlex::IniFile& settings);
// tags-from-names too.
int RunTagsFromNames(const Args& args, const brindlex::IniFile& settings);
int RunStripV2(const Args& args);
int RunHistory(const Args& args);
int RunUndo(const Args& args);
