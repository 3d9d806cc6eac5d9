// The settings file: read once when the window is created, written once when it goes.
// The value "-" stands for a setting that is not set and leaves the window's default.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"
#include "mainwindow/message_boxes.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>

#include <charconv>
#include <exception>

using namespace brindlex;

namespace {

const std::string kNotSet = "-";

// A decimal integer with an optional leading minus, nothing else.
bool ParseInteger(std::string_view text, int& value) {
    if (text.empty() || text.front() == '+') return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return pieces;
        start = comma + 1;
    }
}

} // namespace

// Tag texts are 8-bit in the code page named by "CodePage" (an iconv name), else in the one
// the locale's language suggests.
void TForm1::ApplyCodePage(const IniFile& ini) {
    const std::string rejected = ApplyCodePageSetting(ini);
    if (!rejected.empty())
        qWarning("brindlex: unknown or multi-byte code page \"%s\" in %s", rejected.c_str(), ini.Path().c_str());
}

void TForm1::ReadSettings(const IniFile& ini) {
    const std::string window = ini.ReadString(kSettingsSection, "Window", kNotSet);
    if (window != kNotSet) {
        // Left, top, then width and height together; what was set before a bad piece stays.
        const std::vector<std::string_view> pieces = SplitAtCommas(window);
        int value[4] = {};
        int good = 0;
        while (good < 4 && good < static_cast<int>(pieces.size()) && ParseInteger(pieces[good], value[good])) ++good;
        if (good >= 1) move(value[0], y());
        if (good >= 2) move(x(), value[1]);
        if (good == 4) resize(value[2], value[3]);
        if (good < 4) messageBoxes().showMessage(this, QStringLiteral("IniError: Setting window position"));
    }

    LoadHistory(cbCurrentDir, ini, kSettingsSection, "D", kHistoryCount);
    LoadHistory(cbNameFormat, ini, kSettingsSection, "F", kHistoryCount);

    // Restoring the last folder scans it, with the protected words the box holds by default.
    const std::string lastDir = ini.ReadString(kSettingsSection, "LastDir", kNotSet);
    if (lastDir != kNotSet) {
        try {
            DirList->SelectPath(QFile::decodeName(lastDir.c_str()));
        } catch (const std::exception&) {
            messageBoxes().showMessage(this, QStringLiteral("IniError: Setting last directory"));
        }
    }

    const std::string noChange = ini.ReadString(kSettingsSection, "NoChange", kNotSet);
    if (noChange != kNotSet) edNoChange->setText(QString::fromUtf8(noChange));

    const std::string activeTab = ini.ReadString(kSettingsSection, "ActiveTab", kNotSet);
    if (activeTab != kNotSet) {
        int index = 0;
        if (!ParseInteger(activeTab, index))
            messageBoxes().showMessage(this, QStringLiteral("IniError: Tab control"));
        else
            SetActivePage(index);
    }
}

void TForm1::WriteSettings(IniFile& ini) const {
    ini.WriteString(kSettingsSection, "Window",
                    QStringLiteral("%1,%2,%3,%4").arg(x()).arg(y()).arg(width()).arg(height()).toStdString());
    ini.WriteString(kSettingsSection, "LastDir", QFile::encodeName(DirList->SelectedPath()).toStdString());
    ini.WriteString(kSettingsSection, "NoChange", edNoChange->text().toStdString());
    ini.WriteString(kSettingsSection, "ActiveTab", std::to_string(ActivePage()));
    SaveHistory(cbCurrentDir, ini, kSettingsSection, "D", kHistoryCount);
    SaveHistory(cbNameFormat, ini, kSettingsSection, "F", kHistoryCount);
}
