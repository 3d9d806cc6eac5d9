// The window's words for what the core reports as values: system errors, the core's exceptions,
// removal and undo outcomes, texts a transfer lost and the MPEG information line. Each goes
// through the window's catalogue (context "CoreTexts"); the Polish catalogue gives exactly the
// texts the core and brindlex-cli give in English, the English one plain English.
#pragma once

#include "core/batch/id3v2_transfer.h"
#include "core/commands/undo.h"
#include "core/id3v2/tag_writer.h"
#include "core/mpeg/MPEGUtils.h"

#include <QString>

#include <exception>

// An errno value (or kErrShortRead, kErrNotRegularFile): "File not found", ..., "I/O error 61".
QString SystemText(int err);
// An exception's text: an ECoreError from its values, any other from what().
QString CoreErrorText(const std::exception& error);
// A removal's result that Failed(): why, and what became of the file.
QString StripText(const brindlex::Id3v2StripResult& result);
// Why an undo left a file as it was.
QString UndoSkipWindowText(const brindlex::UndoFileResult& file);
// Why a tag write left a file's ID3v2 tag as it was.
QString V2RefusalWindowText(brindlex::TagWriteRefusal refusal);
// A frame's text that did not come whole into an ID3v1 tag: "TIT2 cut at 'ś'".
QString TextLossWindowText(const brindlex::TextLoss& loss);
// The stream line of the shown file (scanResult of the scan, 0 when it found MPEG audio).
QString InfoLineText(int32_t scanResult, const brindlex::MpegFileInfo& info);
