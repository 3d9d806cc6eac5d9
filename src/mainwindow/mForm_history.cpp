// The two history lists of the settings file (folders "D0".."D9", patterns "F0".."F9") and the
// folder-history box above the folder tree.
#include "mainwindow/mForm.h"

#include "controls/FolderTree.h"
#include "core/platform/ini_file.h"

#include <QComboBox>
#include <QFile>
#include <QTreeView>

using namespace brindlex;

namespace {

bool HasItemNoCase(const QComboBox* box, const QString& text) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool TForm1::AddToPatternHistory(QComboBox* box, const QString& text) {
    if (text.isEmpty() || box->findText(text, Qt::MatchFixedString) >= 0) return false;  // MatchFixedString ignores case
    box->addItem(text);
    if (box->count() > kHistoryCount) box->removeItem(0);
    box->setEditText(text);
    return true;
}

// Replaces the box's items with the keys prefix0..prefix(count-1) that are set, in key order;
// missing keys leave no gap.
void TForm1::LoadHistory(QComboBox* box, const IniFile& ini, const std::string& section, const std::string& prefix,
                         int count) {
    const bool paths = box == cbCurrentDir; // file-name bytes; patterns are UTF-8 text
    box->clear();
    box->setEditText(QString());
    for (int k = 0; k < count; ++k) {
        const std::string value = ini.ReadString(section, prefix + std::to_string(k), "-");
        if (value == "-") continue;
        box->addItem(paths ? QFile::decodeName(value.c_str()) : QString::fromUtf8(value));
    }
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

// Writes the first `count` items; keys beyond those written stay as the file has them.
void TForm1::SaveHistory(const QComboBox* box, IniFile& ini, const std::string& section, const std::string& prefix,
                         int count) const {
    const bool paths = box == cbCurrentDir;
    for (int k = 0; k < std::min(count, box->count()); ++k) {
        const QString item = box->itemText(k);
        ini.WriteString(section, prefix + std::to_string(k),
                        paths ? QFile::encodeName(item).toStdString() : item.toStdString());
    }
}

// Every folder change puts its path, an empty one too, at the top of the folder history. Paths
// compare exactly: two folders whose names differ in letter case are different folders here.
void TForm1::RecordFolderHistory(const QString& path) {
    const int existing = cbCurrentDir->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing >= 0) cbCurrentDir->removeItem(existing);
    cbCurrentDir->insertItem(0, path);
    while (cbCurrentDir->count() > kHistoryCount) cbCurrentDir->removeItem(kHistoryCount);
    cbCurrentDir->setCurrentIndex(0);
}

// The user typed or chose a text: when it names an entry of the history, that folder becomes
// current and opens one level.
void TForm1::cbCurrentDirChange() {
    const QString text = cbCurrentDir->currentText();
    if (!HasItemNoCase(cbCurrentDir, text)) return;
    DirList->SelectPath(text);
    if (TFolderNode* node = DirList->Selected()) DirList->expand(DirList->IndexOf(node));
}

// Enter: go to the typed folder, or read it again when it is the current one already; when the
// tree finds it, the typed text also joins the end of the history unless it is there already.
void TForm1::cbCurrentDirKeyPress() {
    const QString text = cbCurrentDir->currentText();
    const QString before = DirList->SelectedPath();
    if (!DirList->SelectPath(text)) return;
    if (DirList->SelectedPath() == before) ReadFolderAgain();
    if (cbCurrentDir->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) cbCurrentDir->addItem(text);
}
