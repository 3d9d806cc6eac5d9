// The commands of brindlex-cli. Each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int RunInfo(const Args& args);
int RunNames(const Args& args);
int RunRename(const Args& args);
int RunWrite(const Args& args);
int RunStripV2(const Args& args);
int RunHistory(const Args& args);
int RunUndo(const Args& args);
