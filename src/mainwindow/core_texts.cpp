#include "mainwindow/core_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <vector>

namespace {

// A core text, with %1, %2 ... for its variable parts, and the English source text of the
// window's catalogue with the same placeholders. Variable parts are core texts themselves (the
// reason before an outcome) and are looked up in turn.
struct CoreTextEntry {
    const char* core;
    const char* source;
};

const CoreTextEntry kCoreTexts[] = {
    // The MPEG information line.
    {"Nieznany format pliku.", QT_TRANSLATE_NOOP("CoreTexts", "Unknown file format.")},
    {"MPEG %1, Layer %2, %3, %4kbps, %5Hz, Czas: %6",
     QT_TRANSLATE_NOOP("CoreTexts", "MPEG %1, Layer %2, %3, %4kbps, %5Hz, Time: %6")},
    // A varying bit rate: its average; then while the frames are being counted.
    {"MPEG %1, Layer %2, %3, ~%4kbps VBR, %5Hz, Czas: %6",
     QT_TRANSLATE_NOOP("CoreTexts", "MPEG %1, Layer %2, %3, ~%4kbps VBR, %5Hz, Time: %6")},
    {"MPEG %1, Layer %2, %3, VBR, %4Hz, Czas: ?:??",
     QT_TRANSLATE_NOOP("CoreTexts", "MPEG %1, Layer %2, %3, VBR, %4Hz, Time: ?:??")},
    // The system's error texts.
    {"File not found", QT_TRANSLATE_NOOP("CoreTexts", "File not found")},
    {"Invalid filename", QT_TRANSLATE_NOOP("CoreTexts", "Invalid filename")},
    {"Too many open files", QT_TRANSLATE_NOOP("CoreTexts", "Too many open files")},
    {"File access denied", QT_TRANSLATE_NOOP("CoreTexts", "File access denied")},
    {"Read beyond end of file", QT_TRANSLATE_NOOP("CoreTexts", "Read beyond end of file")},
    {"Disk full", QT_TRANSLATE_NOOP("CoreTexts", "Disk full")},
    {"Invalid numeric input", QT_TRANSLATE_NOOP("CoreTexts", "Invalid numeric input")},
    {"Not a regular file", QT_TRANSLATE_NOOP("CoreTexts", "Not a regular file")},
    {"I/O error %1", QT_TRANSLATE_NOOP("CoreTexts", "I/O error %1")},
    // Why an ID3v2 removal failed, and what became of the file.
    {"Hidden file", QT_TRANSLATE_NOOP("CoreTexts", "Hidden file")},
    {"No ID3v2 tag header at the tag's place any more",
     QT_TRANSLATE_NOOP("CoreTexts", "No ID3v2 tag header at the tag's place any more")},
    {"The file was changed by another program",
     QT_TRANSLATE_NOOP("CoreTexts", "The file was changed by another program")},
    {"No readable ID3v2 tag", QT_TRANSLATE_NOOP("CoreTexts", "No readable ID3v2 tag")},
    {"%1; the file is unchanged", QT_TRANSLATE_NOOP("CoreTexts", "%1; the file is unchanged")},
    {"%1; the file is damaged: its audio data was partly moved",
     QT_TRANSLATE_NOOP("CoreTexts", "%1; the file is damaged: its audio data was partly moved")},
    {"%1; the tag stays and that change is kept",
     QT_TRANSLATE_NOOP("CoreTexts", "%1; the tag stays and that change is kept")},
    // ID3v2 texts an ID3v1 tag made from them does not hold.
    {"%1 cut at '%2'", QT_TRANSLATE_NOOP("CoreTexts", "%1 cut at '%2'")},
    {"%1 not read: unknown text encoding", QT_TRANSLATE_NOOP("CoreTexts", "%1 not read: unknown text encoding")},
    {"%1 not read: invalid text", QT_TRANSLATE_NOOP("CoreTexts", "%1 not read: invalid text")},
    {"%1 not read: encrypted", QT_TRANSLATE_NOOP("CoreTexts", "%1 not read: encrypted")},
    // Why an undo left a file as it is.
    {"changed since", QT_TRANSLATE_NOOP("CoreTexts", "changed since")},
    {"the old name is taken", QT_TRANSLATE_NOOP("CoreTexts", "the old name is taken")},
    {"not named in the entry", QT_TRANSLATE_NOOP("CoreTexts", "not named in the entry")},
    {"too short for an ID3v1 tag", QT_TRANSLATE_NOOP("CoreTexts", "too short for an ID3v1 tag")},
    // The change journal's own failures.
    {"the change journal (%1): %2; no file was changed",
     QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1): %2; no file was changed")},
    {"the change journal (%1): %2; the command stopped before its next file",
     QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1): %2; the command stopped before its next file")},
    {"the change journal (%1): %2; it is not used",
     QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1): %2; it is not used")},
    {"Not a directory", QT_TRANSLATE_NOOP("CoreTexts", "Not a directory")},
    {"the change journal (%1) belongs to another user; it is not used",
     QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1) belongs to another user; it is not used")},
    {"the change journal (%1) may be written by other users; it is not used (chmod go-w makes it usable)",
     QT_TRANSLATE_NOOP("CoreTexts",
                       "the change journal (%1) may be written by other users; it is not used (chmod go-w makes it usable)")},
};

// The core text with its placeholders as a whole-text pattern, one capture per placeholder.
QRegularExpression Pattern(const char* core) {
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    const QString text = QString::fromUtf8(core);
    QString pattern = QStringLiteral("^");
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(text.mid(at, match.capturedStart() - at)) + QStringLiteral("(.*?)");
        at = match.capturedEnd();
    }
    return QRegularExpression(pattern + QRegularExpression::escape(text.mid(at)) + QStringLiteral("$"),
                              QRegularExpression::DotMatchesEverythingOption);
}

// %1 .. %9 of `text` replaced by the parts, in one pass, so a part's own "%" stays.
QString Fill(const QString& text, const QStringList& parts) {
    QString filled;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1].isDigit()) {
            const int index = text[i + 1].digitValue() - 1;
            if (index >= 0 && index < parts.size()) {
                filled += parts[index];
                ++i;
                continue;
            }
        }
        filled += text[i];
    }
    return filled;
}

} // namespace

QString CoreText(const std::string& text) {
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> made;
        for (const CoreTextEntry& entry : kCoreTexts) made.push_back(Pattern(entry.core));
        return made;
    }();
    const QString shown = QString::fromUtf8(text);
    for (size_t i = 0; i < patterns.size(); ++i) {
        const QRegularExpressionMatch match = patterns[i].match(shown);
        if (!match.hasMatch()) continue;
        QStringList parts;
        for (int k = 1; k <= match.lastCapturedIndex(); ++k) parts << CoreText(match.captured(k).toStdString());
        return Fill(QCoreApplication::translate("CoreTexts", kCoreTexts[i].source), parts);
    }
    return shown;
}
