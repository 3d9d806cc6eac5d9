// The settings file: read once when the window is created, written once when it goes.
// The value "-" stands for a setting that is not set and leaves the window's default.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "core/platform/codepage.h"
#include "core/platform/ini_file.h"
#include "core/platform/settings_location.h"
#include "mainwindow/message_boxes.h"
#include "mainwindow/window_placement.h"

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QAction>
#include <QApplication>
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
// the window's language suggests (Polish: CP1250, whatever the locale), else in the locale's.
void TForm1::ApplyCodePage(const IniFile& ini) {
    const std::string rejected = ApplyCodePageSetting(ini);
    if (!rejected.empty())
        qWarning("brindlex: unknown or multi-byte code page \"%s\" in %s", rejected.c_str(), ini.Path().c_str());
    const std::string chosen = ini.ReadString(kSettingsSection, "CodePage", kNotSet);
    const bool set = !chosen.empty() && chosen != kNotSet && rejected.empty();
    if (!set && language_ != QLatin1String("en")) SetCodePage(CodePageForLocale(language_.toStdString()));
}

void TForm1::ChooseCodePage(const std::string& name) {
    // A command converts texts with the code page as it goes: it keeps the one it started with.
    if (CommandRunning()) {
        QApplication::beep();
        return;
    }
    if (name == CurrentCodePage() || !SetCodePage(name)) return;
    chosenCodePage_ = name;
    rgNamesClick(); // a typed pattern's bytes follow the code page
    ReadFolderAgain();
}

void TForm1::ReadSettings(const IniFile& ini) {
    const std::string window = ini.ReadString(kSettingsSection, "Window", kNotSet);
    if (window != kNotSet) {
        // Left, top, then width and height together; what was set before a bad piece stays. The
        // numbers are the client area's, as written at exit: the frame the window manager adds
        // around it is not known before the window is shown, so a frame position read back as a
        // client position would move the window by the frame's height at every start.
        const std::vector<std::string_view> pieces = SplitAtCommas(window);
        int value[4] = {};
        int good = 0;
        while (good < 4 && good < static_cast<int>(pieces.size()) && ParseInteger(pieces[good], value[good])) ++good;
        QRect placed = geometry();
        if (good >= 1) placed.moveLeft(value[0]);
        if (good >= 2) placed.moveTop(value[1]);
        if (good == 4) placed.setSize(QSize(value[2], value[3]).expandedTo(minimumSize()).boundedTo(maximumSize()));
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
        setGeometry(PlaceOnScreens(placed, screens));
        if (good < 4) messageBoxes().showMessage(this, tr("IniError: Setting window position"));
    }

    LoadHistory(cbCurrentDir, ini, kSettingsSection, "D", kHistoryCount);
    LoadHistory(cbNameFormat, ini, kSettingsSection, "F", kHistoryCount);
    LoadHistory(cbTagsPattern, ini, kSettingsSection, "T", kHistoryCount);
    if (cbTagsPattern->currentText().isEmpty()) cbTagsPattern->setEditText(QString::fromLatin1(kDefaultNamePattern));
    askBeforeClearing_ = ini.ReadString(kSettingsSection, "AskBeforeClearing", kNotSet) != "0";
    cbV2Writes->setCurrentIndex(static_cast<int>(V2WriteModeSetting(ini)));
    // Before the last folder is restored, which may lie in a hidden one.
    if (ini.ReadString(kSettingsSection, "HiddenFolders", kNotSet) == "1") actHiddenFolders->trigger();

    // The names of the last folder come from the tag chosen last.
    SetNameSource(NameSourceSetting(ini));

    // Restoring the last folder scans it, with the protected words the box holds by default.
    const std::string lastDir = ini.ReadString(kSettingsSection, "LastDir", kNotSet);
    if (lastDir != kNotSet) {
        try {
            DirList->SelectPath(QFile::decodeName(lastDir.c_str()));
        } catch (const std::exception&) {
            messageBoxes().showMessage(this, tr("IniError: Setting last directory"));
        }
    }

    const std::string noChange = ini.ReadString(kSettingsSection, "NoChange", kNotSet);
    if (noChange != kNotSet) edNoChange->setText(QString::fromUtf8(noChange));

    const std::string activeTab = ini.ReadString(kSettingsSection, "ActiveTab", kNotSet);
    if (activeTab != kNotSet) {
        int index = 0;
        if (!ParseInteger(activeTab, index))
            messageBoxes().showMessage(this, tr("IniError: Tab control"));
        else
            SetActivePage(index);
    }
}

void TForm1::WriteSettings(IniFile& ini) const {
    // A closed window is written where it was last shown: once hidden, the window manager may
    // hand it back at its frame's place before the settings are written.
    const QRect placed = isVisible() || !placementWhenHidden_ ? geometry() : *placementWhenHidden_;
    ini.WriteString(kSettingsSection, "Window",
                    QStringLiteral("%1,%2,%3,%4")
                        .arg(placed.x())
                        .arg(placed.y())
                        .arg(placed.width())
                        .arg(placed.height())
                        .toStdString());
    ini.WriteString(kSettingsSection, "LastDir", QFile::encodeName(DirList->SelectedPath()).toStdString());
    ini.WriteString(kSettingsSection, "NoChange", edNoChange->text().toStdString());
    ini.WriteString(kSettingsSection, kNameSourceKey, NameSourceWord(NamesFrom));
    ini.WriteString(kSettingsSection, kV2WritesKey, V2WriteModeName(V2Writes()));
    ini.WriteString(kSettingsSection, "ActiveTab", std::to_string(ActivePage()));
    SaveHistory(cbCurrentDir, ini, kSettingsSection, "D", kHistoryCount);
    SaveHistory(cbNameFormat, ini, kSettingsSection, "F", kHistoryCount);
    SaveHistory(cbTagsPattern, ini, kSettingsSection, "T", kHistoryCount);
    // These keys are written once they hold something else than the default, and kept up to date
    // from then on.
    const auto writeChoice = [&ini](const char* key, bool on, bool byDefault) {
        if (on != byDefault || ini.ReadString(kSettingsSection, key, kNotSet) != kNotSet)
            ini.WriteString(kSettingsSection, key, on ? "1" : "0");
    };
    writeChoice("AskBeforeClearing", askBeforeClearing_, true);
    writeChoice("HiddenFolders", actHiddenFolders->isChecked(), false);
    if (!chosenCodePage_.empty()) ini.WriteString(kSettingsSection, "CodePage", chosenCodePage_);
}
