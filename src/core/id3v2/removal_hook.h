// A seam for tests of RemoveTag: it runs once per copy, after the new file is complete and before
// the original is checked for changes and replaced, so a test can change the original at exactly
// that moment. Empty in normal runs.
#pragma once

#include <functional>
#include <string>

namespace brindlex {

// Called with the name the new file will replace.
extern std::function<void(const std::string&)> RemovalCopiedHook;

} // namespace brindlex
