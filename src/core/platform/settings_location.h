// Where the settings live and what they decide for every front end (the window and the
// command-line program read them through these functions, so the two never disagree).
#pragma once

#include <string>

namespace brindlex {

class IniFile;

// The section that holds every key of the settings file.
inline constexpr const char* kSettingsSection = "Settings";

// The folder for configuration files: xdgConfigHome when it is an absolute path (a relative or
// empty one is ignored, as the XDG base directory rules say), else home + "/.config". A home that
// is missing, empty or relative is replaced by the user's home folder from the password database.
// Empty when no home folder is known at all.
std::string ConfigFolder(const char* xdgConfigHome, const char* home);

// The folder for state kept between runs (the change journal, records of interrupted work):
// xdgStateHome when it is an absolute path, else home + "/.local/state", with the same rules for
// home as ConfigFolder. Empty when no home folder is known.
std::string StateFolder(const char* xdgStateHome, const char* home);

// $XDG_STATE_HOME/brindlex, or ~/.local/state/brindlex, from this process's environment; not
// created here. Empty when no home folder is known.
std::string BrindlexStateFolder();

// $XDG_CONFIG_HOME/brindlex/brindlex.ini, or ~/.config/brindlex/brindlex.ini, from this process's
// environment. Empty when no home folder is known: there is then no settings file.
std::string SettingsFilePath();

// Sets the code page of tag texts from the settings: the key "CodePage" when it names a usable
// single-byte code page, else the one the locale suggests. A value that is empty or "-" counts as
// not set. Returns the key's value when it was set but cannot be used (the caller says so), else "".
std::string ApplyCodePageSetting(const IniFile& settings);

} // namespace brindlex
