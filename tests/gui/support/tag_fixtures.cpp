/*
 * Builds MP3 fixtures whose ID3v2 tags come from mutagen rather than from the code under test.
 * AddId3v2Tag writes a Python script beside the target, runs it with one "ID=text" argument per
 * frame, and deletes it again. WriteMp3WithId3v2 layers audio, then tag, then raw trailer, in that
 * order.
 */
#include "gui/support/tag_fixtures.h"

#include "gui/support/mainwindow_support.h"

#include <QtTest>

#include <cstdio>

using namespace brindlex;

namespace {

// Each argument splits at its first '=' and then at '@', so "TIT2@3=a=b" gives frame TIT2,
// encoding 3, text "a=b"; a missing encoding means 0.
const char* const kWriter = R"(
import sys
from mutagen.id3 import ID3, Frames, COMM
tag = ID3()
for pair in sys.argv[2:]:
    key, value = pair.split('=', 1)
    key, _, encoding = key.partition('@')
    encoding = int(encoding or 0)
    if key == 'COMM':
        tag.add(COMM(encoding=encoding, lang='eng', desc='', text=value))
    else:
        tag.add(Frames[key](encoding=encoding, text=value))
tag.save(sys.argv[1], v2_version=3)
)";

// Replaces each embedded quote with '\'' (close, escaped quote, reopen), so it's becomes
// 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

void AddId3v2Tag(const std::string& path, const FrameTexts& frames) {
    const std::string script = path + ".writer.py";
    WriteText(script, kWriter);
    std::string command = "/usr/bin/python3 " + ShellQuoted(script) + " " + ShellQuoted(path);
    for (const auto& [id, text] : frames) command += " " + ShellQuoted(id + "=" + text);
    // 2>&1 sends the Python error output into the pipe that RunCommand reads and discards.
    const int status = RunCommand(command + " 2>&1");
    // The script is removed before the status check because QFAIL returns from this function.
    std::remove(script.c_str());
    if (status != 0) QFAIL("mutagen could not write the ID3v2 tag: run ./scripts/setup");
}

void WriteMp3WithId3v2(const std::string& path, const FrameTexts& frames, const Bytes& trailer) {
    WriteMp3(path);
    AddId3v2Tag(path, frames);
    Bytes bytes = ReadBytes(path);
    // The trailer is appended only after tagging, so mutagen never sees it and cannot rewrite it.
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    WriteBytes(path, bytes);
}

Bytes TrailerBytes(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    // A file of 100 bytes gives all 100.
    return Bytes(bytes.size() > 128 ? bytes.end() - 128 : bytes.begin(), bytes.end());
}

bool StartsWithId3v2(const std::string& path) {
    const Bytes bytes = ReadBytes(path);
    return bytes.size() >= 3 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3';
}
