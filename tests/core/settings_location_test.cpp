// Where the settings file is and the code page the settings choose: one decision for the window
// and the command-line program.
#include "core/platform/codepage.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace brindlex;

namespace {

// Returns the current user's home directory from the password database, or an empty string when
// there is no entry or no directory; the tests expect this path whenever HOME is unset, empty or
// relative.
std::string PasswdHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Sets an environment variable (or removes it, for nullopt) for one scope.
class ScopedEnv {
public:
    // Saves the old value before changing it, so the destructor can put it back; if the variable
    // was unset, old_ stays empty and the destructor unsets it again.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Nested instances undo their changes in reverse order, so an inner XDG_CONFIG_HOME is
    // restored while the outer HOME is still set.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Keeps only the pointer, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(ConfigFolder, AbsoluteXdgConfigHomeElseHomeConfig) {
    const std::string passwdConfig = PasswdHome() + "/.config";
    // If this were empty, passwdConfig would be "/.config" and could not be told apart from the
    // HOME "/" case.
    ASSERT_FALSE(PasswdHome().empty());
    struct Case {
        const char* xdg;
        const char* home;
        std::string folder;
    };
    const Case cases[] = {
        {"/x/config", "/home/u", "/x/config"},
        {"/x/config", nullptr, "/x/config"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"", "/home/u", "/home/u/.config"},           // empty: as if unset
        {"config", "/home/u", "/home/u/.config"},     // relative: ignored
        {"./config", "/home/u/", "/home/u/.config"},  // no doubled separator
        {"/", "/home/u", "/"},
        {nullptr, "/", "/.config"},
        {nullptr, nullptr, passwdConfig},             // no HOME: the password database's home
        {"relative", "", passwdConfig},
        {nullptr, "relative/home", passwdConfig},
    };
    // A null pointer is printed as "(unset)", so a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(ConfigFolder(c.xdg, c.home), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(SettingsFilePath, ReadsTheEnvironment) {
    ScopedEnv home("HOME", "/home/u");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config/");
        // The trailing slash of "/x/config/" gives no doubled separator before
        // "brindlex/brindlex.ini".
        EXPECT_EQ(SettingsFilePath(), "/x/config/brindlex/brindlex.ini");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
        EXPECT_EQ(SettingsFilePath(), "/home/u/.config/brindlex/brindlex.ini");
    }
    // nullopt unsets the variable until the end of the test, so the path falls back to HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(SettingsFilePath(), "/home/u/.config/brindlex/brindlex.ini");
}

TEST(StateFolder, XdgStateHomeElseHomeLocalState) {
    EXPECT_EQ(StateFolder("/x/state", "/home/u"), "/x/state");
    EXPECT_EQ(StateFolder("state", "/home/u"), "/home/u/.local/state");  // relative: ignored
    EXPECT_EQ(StateFolder(nullptr, "/home/u/"), "/home/u/.local/state");
    // With both arguments null, the password database's home is used, as in ConfigFolder.
    EXPECT_EQ(StateFolder(nullptr, nullptr), PasswdHome() + "/.local/state");
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv xdg("XDG_STATE_HOME", "/s");
    EXPECT_EQ(BrindlexStateFolder(), "/s/brindlex");
}

TEST(ApplyCodePageSetting, KeyWhenUsableElseTheLocale) {
    // Section and key names match regardless of case; a missing, empty or "-" value falls back to
    // the locale without a rejected name, while an unknown or multi-byte page is returned as
    // rejected.
    ScopedEnv all("LC_ALL", "pl_PL.UTF-8"); // the locale's choice: CP1250
    struct Case {
        const char* settings;
        const char* codePage;
        const char* rejected;
    };
    const Case cases[] = {
        {"[Settings]\nCodePage=CP1251\n", "CP1251", ""},
        {"[settings]\ncodepage=ISO-8859-7\n", "ISO-8859-7", ""},
        {"", "CP1250", ""},
        {"[Settings]\nCodePage=\n", "CP1250", ""},
        {"[Settings]\nCodePage=-\n", "CP1250", ""}, // the window's "not set"
        {"[Other]\nCodePage=CP1251\n", "CP1250", ""},
        {"[Settings]\nCodePage=NO-SUCH-PAGE\n", "CP1250", "NO-SUCH-PAGE"},
        {"[Settings]\nCodePage=UTF-8\n", "CP1250", "UTF-8"}, // not single-byte
    };
    for (const Case& c : cases) {
        // CP1254 is neither an expected key value nor the locale's page, so a case where nothing
        // is applied would show up as a failure.
        ASSERT_TRUE(SetCodePage("CP1254")); // neither the key's nor the locale's
        IniFile ini;
        ini.Parse(c.settings);
        EXPECT_EQ(ApplyCodePageSetting(ini), c.rejected) << c.settings;
        EXPECT_EQ(CurrentCodePage(), c.codePage) << c.settings;
    }
    SetCodePage("CP1252");
}
