/*
 * Works out the configuration and state folders from the XDG variables, HOME or the password
 * database, accepting only absolute paths at each step. It also applies the CodePage setting
 * through SetCodePage.
 */
#include "core/platform/settings_location.h"

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/ini_file.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace brindlex {

namespace {

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// The home folder from the password database, for a process started without a usable HOME.
std::string PasswdHome() {
    // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    // A failed lookup, or no entry for this uid, gives an empty home, and the callers then return
    // empty too.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return "";
    return IsAbsolute(found->pw_dir) ? std::string(found->pw_dir) : "";
}

} // namespace

std::string ConfigFolder(const char* xdgConfigHome, const char* home) {
    if (IsAbsolute(xdgConfigHome)) return xdgConfigHome;
    const std::string base = IsAbsolute(home) ? std::string(home) : PasswdHome();
    return base.empty() ? "" : JoinPath(base, ".config");
}

std::string StateFolder(const char* xdgStateHome, const char* home) {
    if (IsAbsolute(xdgStateHome)) return xdgStateHome;
    const std::string base = IsAbsolute(home) ? std::string(home) : PasswdHome();
    return base.empty() ? "" : JoinPath(base, ".local/state");
}

std::string BrindlexStateFolder() {
    const std::string folder = StateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    return folder.empty() ? "" : JoinPath(folder, "brindlex");
}

std::string SettingsFilePath() {
    const std::string folder = ConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    return folder.empty() ? "" : JoinPath(folder, "brindlex/brindlex.ini");
}

std::string ApplyCodePageSetting(const IniFile& settings) {
    const std::string name = settings.ReadString(kSettingsSection, "CodePage", "");
    const bool set = !name.empty() && name != "-";
    // A usable name is set, and there is nothing to report.
    if (set && SetCodePage(name)) return "";
    // Otherwise DefaultCodePage() is set, whether the key was unset or unusable; only an unusable
    // name is returned.
    SetCodePage(DefaultCodePage());
    return set ? name : "";
}

} // namespace brindlex
