/*
 * Turns results and errors of the core into translated messages for the window, an empty string
 * meaning nothing to report. Each function maps one outcome to a text through Tr, whose
 * "CoreTexts" context must match the one given to QT_TRANSLATE_NOOP for the marked strings to be
 * found. Error numbers go through SystemText, and StripText and CoreErrorText build on the smaller
 * helpers.
 */
#include "mainwindow/core_texts.h"

#include "core/batch/trailer_batch.h"
#include "core/id3v2/id3v2.h"
#include "core/platform/io_error.h"

#include <QCoreApplication>

#include <cerrno>

using namespace brindlex;

namespace {

QString Tr(const char* source) {
    return QCoreApplication::translate("CoreTexts", source);
}

QString RemoveReason(RemoveResult result, int err) {
    switch (result) {
    case rrDone: break;
    // When no errno was recorded, a case falls back to a fixed reason: a failed open reads as
    // ENOENT, an I/O failure as kErrShortRead, a read-only file as a hidden file.
    case rrCannotOpen: return SystemText(err ? err : ENOENT);
    case rrReadOnly: return err ? SystemText(err) : Tr(QT_TRANSLATE_NOOP("CoreTexts", "Hidden file"));
    case rrIoError: return SystemText(err ? err : kErrShortRead);
    case rrNoTagHeader: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "No ID3v2 tag header at the tag's place any more"));
    case rrChangedMeanwhile: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "The file was changed by another program"));
    case rrNotLoaded:
    case rrLoadFailed: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "No readable ID3v2 tag"));
    }
    // rrDone, and any value no case names, gives an empty reason.
    return {};
}

QString LoadFailure(uint16_t loadResult, int err) {
    // Only the outcome bits count; a read error is always told as a short read, whatever err
    // holds.
    switch (loadResult & kLoadOutcomeMask) {
    case loCannotOpen: return SystemText(err ? err : ENOENT);
    case loReadError: return SystemText(kErrShortRead);
    case loIoError: return SystemText(err ? err : kErrShortRead);
    // Other outcomes give an empty text, which StripText passes on as nothing to report.
    default: return {};
    }
}

QString Unchanged(const QString& reason) {
    // A reason "Disk full" reads "Disk full; the file is unchanged".
    return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1; the file is unchanged")).arg(reason);
}

} // namespace

QString SystemText(int err) {
    // SystemTextCode sorts err into the cases; an err with no case of its own is shown by its
    // number in "I/O error %1".
    switch (SystemTextCode(err)) {
    case ioFileNotFound: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "File not found"));
    case ioInvalidFilename: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Invalid filename"));
    case ioTooManyOpenFiles: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Too many open files"));
    case ioAccessDenied: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "File access denied"));
    case ioReadBeyondEnd: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Read beyond end of file"));
    case ioDiskFull: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Disk full"));
    case ioInvalidNumericInput: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Invalid numeric input"));
    case kErrNotRegularFile: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Not a regular file"));
    default: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "I/O error %1")).arg(err);
    }
}

QString CoreErrorText(const std::exception& error) {
    // Exceptions other than ECoreError show their what() text, and so does a Problem of Other or
    // of a value no case names.
    const auto* core = dynamic_cast<const ECoreError*>(&error);
    if (!core) return QString::fromUtf8(error.what());
    // Subject is shown as the journal's folder and Number as the entry, each only in the cases
    // whose text names them.
    const QString folder = QString::fromStdString(core->Subject);
    const QString entry = QString::number(core->Number);
    switch (core->Problem) {
    case CoreProblem::Other: return QString::fromUtf8(error.what());
    case CoreProblem::System: return SystemText(core->Errno);
    case CoreProblem::JournalUnwritable:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1): %2; no file was changed"))
            .arg(folder, SystemText(core->Errno));
    case CoreProblem::JournalStopped:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1): %2; the command stopped before its next file"))
            .arg(folder, SystemText(core->Errno));
    case CoreProblem::JournalNotFolder:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1): Not a directory; it is not used")).arg(folder);
    case CoreProblem::JournalOtherOwner:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the change journal (%1) belongs to another user; it is not used"))
            .arg(folder);
    case CoreProblem::JournalOpenToOthers:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts",
                                    "the change journal (%1) may be written by other users; it is not used (chmod go-w "
                                    "makes it usable)"))
            .arg(folder);
    // Number 12 gives "no entry 12 in the journal".
    case CoreProblem::NoSuchEntry: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "no entry %1 in the journal")).arg(entry);
    case CoreProblem::EntryRunning: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "entry %1 is still running")).arg(entry);
    case CoreProblem::EntryUndone: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "entry %1 is already undone")).arg(entry);
    }
    return QString::fromUtf8(error.what());
}

QString StripText(const Id3v2StripResult& result) {
    if (result.LoadResult != loRead) {
        const QString reason = LoadFailure(result.LoadResult, result.Errno);
        // A failed load that LoadFailure gives no text for is reported as nothing, not as an
        // unchanged file.
        return reason.isEmpty() ? reason : Unchanged(reason);
    }
    if (result.Removal == rrDone) return {};
    const QString reason = RemoveReason(result.Removal, result.Errno);
    // Only the in-place move can fail after it changed the file; every other failure comes before
    // the new file replaces the old one.
    if (result.Removal == rrChangedMeanwhile)
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1; the tag stays and that change is kept")).arg(reason);
    // The order holds: a change by another program is told before PartlyDone, and PartlyDone
    // before the plain unchanged text.
    if (result.PartlyDone)
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1; the file is damaged: its audio data was partly moved")).arg(reason);
    return Unchanged(reason);
}

QString UndoSkipWindowText(const UndoFileResult& file) {
    switch (file.Skip) {
    case UndoSkip::None: return {};
    case UndoSkip::ChangedSince: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "changed since"));
    case UndoSkip::OldNameTaken: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the old name is taken"));
    case UndoSkip::NotInEntry: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "not named in the entry"));
    case UndoSkip::System:
        if (file.Errno == kErrEmptyFile) return QStringLiteral("???");
        if (file.Errno == kErrTooShortForTag) return Tr(QT_TRANSLATE_NOOP("CoreTexts", "too short for an ID3v1 tag"));
        return SystemText(file.Errno);
    }
    return {};
}

QString V2RefusalWindowText(TagWriteRefusal refusal) {
    switch (refusal) {
    // None, like any value no case names, gives an empty text.
    case TagWriteRefusal::None: break;
    case TagWriteRefusal::Unreadable: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the tag cannot be read"));
    case TagWriteRefusal::UnknownVersion: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "a version other than 2.3 and 2.4"));
    case TagWriteRefusal::UnknownFlags: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "header flags of no known meaning"));
    case TagWriteRefusal::Crc: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the tag carries a CRC"));
    case TagWriteRefusal::EncryptedOrGrouped:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "a frame to change is encrypted or grouped"));
    case TagWriteRefusal::UndecodableFrame: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "a comment frame cannot be decoded"));
    case TagWriteRefusal::NoNewFile:
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "the tag outgrew its room and the folder takes no new file"));
    }
    return {};
}

QString TextLossWindowText(const TextLoss& loss) {
    const QString frame = QString::fromStdString(loss.FrameId);
    switch (loss.Result) {
    case ftWideChar: {
        // A lone surrogate has no character of its own to show.
        const bool lone = loss.CutAt >= 0xD800 && loss.CutAt <= 0xDFFF;
        // A surrogate is shown as its code in four upper-case hex digits, 0xD83D as "U+D83D"; any
        // other character as itself.
        const QString shown = lone ? QStringLiteral("U+%1").arg(static_cast<unsigned>(loss.CutAt), 4, 16, QLatin1Char('0')).toUpper()
                                   : QString::fromUcs4(&loss.CutAt, 1);
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1 cut at '%2'")).arg(frame, shown);
    }
    case ftUnknownEncoding: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1 not read: unknown text encoding")).arg(frame);
    case ftInvalidText: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1 not read: invalid text")).arg(frame);
    case ftEncrypted: return Tr(QT_TRANSLATE_NOOP("CoreTexts", "%1 not read: encrypted")).arg(frame);
    default: return {};
    }
}

QString InfoLineText(int32_t scanResult, const MpegFileInfo& info) {
    if (scanResult != 0) return Tr(QT_TRANSLATE_NOOP("CoreTexts", "Unknown file format."));
    // The name tables hold four entries, so a code of 4 or more shows as "Unknown" instead of
    // reading past them.
    const auto name = [](const char* const (&names)[4], uint8_t code) {
        return QString::fromLatin1(code < 4 ? names[code] : "Unknown");
    };
    const QString version = name(MpegVersionNames, info.Version);
    const QString layer = name(MpegLayerNames, info.Layer);
    const QString mode = name(ChannelModeNames, info.ChannelMode);
    if (info.DurationMs < 0)  // a varying bit rate while the frames are being counted
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "MPEG %1, Layer %2, %3, VBR, %4Hz, Time: ?:??"))
            .arg(version, layer, mode)
            .arg(info.SampleRate);
    // Minutes and zero-padded seconds: a Duration of 245 gives "4:05".
    const QString time = QStringLiteral("%1:%2").arg(info.Duration / 60).arg(info.Duration % 60, 2, 10, QLatin1Char('0'));
    // Each .arg fills the lowest marker left: the three names take %1 to %3, and the chained calls
    // after them take %4, %5 and %6 in order.
    if (info.Vbr)
        return Tr(QT_TRANSLATE_NOOP("CoreTexts", "MPEG %1, Layer %2, %3, ~%4kbps VBR, %5Hz, Time: %6"))
            .arg(version, layer, mode)
            .arg(info.AverageBitRate)
            .arg(info.SampleRate)
            .arg(time);
    return Tr(QT_TRANSLATE_NOOP("CoreTexts", "MPEG %1, Layer %2, %3, %4kbps, %5Hz, Time: %6"))
        .arg(version, layer, mode)
        .arg(info.BitRate)
        .arg(info.SampleRate)
        .arg(time);
}
