// What the system said reaches the user: errno to code and text, one base for the core's
// exceptions, and the errno a failed load keeps for the text beside its result word.
#include "core/batch/file_details.h"
#include "core/id3v2/frame_index.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_buffer.h"
#include "core/id3v2/zlib_inflate.h"
#include "core/platform/io_error.h"
#include "support/test_files.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace brindlex;

TEST(SystemErrors, ErrnoToCodeAndText) {
    struct Case {
        int err, code;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, ioFileNotFound, "File not found"},
        {ENAMETOOLONG, ioInvalidFilename, "Invalid filename"},
        {EMFILE, ioTooManyOpenFiles, "Too many open files"},
        {EACCES, ioAccessDenied, "File access denied"},
        {EROFS, ioAccessDenied, "File access denied"},
        {ENOSPC, ioDiskFull, "Disk full"},
        {EDQUOT, ioDiskFull, "Disk full"},
        {EISDIR, ioAccessDenied, "Not a regular file"},
        {kErrNotRegularFile, ioAccessDenied, "Not a regular file"},
        {EIO, EIO, "I/O error 5"},  // not "File access denied", though EIO is 5
        {EFBIG, EFBIG, "I/O error 27"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemCodeFromErrno(c.err), c.code) << c.err;
        EXPECT_EQ(SystemErrorTextFromErrno(c.err), c.text) << c.err;
        const EInOutError e = IoErrorFromErrno(c.err);
        EXPECT_STREQ(e.what(), c.text);
        EXPECT_EQ(e.ErrorCode, c.code);
        EXPECT_EQ(e.Errno, c.err);
    }
}

// A caller catches one type and has the text, whichever part of the core raised.
TEST(SystemErrors, EveryCoreExceptionIsAnECoreError) {
    TFrameIndex index;
    const uint8_t notZlib[] = {0x00, 0x01, 0x02, 0x03};
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* text;
        int code, err;
    };
    const Case cases[] = {
        {"EInOutError", [] { RaiseIoError(ENOSPC); }, "Disk full", ioDiskFull, ENOSPC},
        {"short read", [] { RaiseShortRead(); }, "Read beyond end of file", ioReadBeyondEnd, kErrShortRead},
        {"EReadError", [] { throw EReadError(); }, "Stream read error", ioReadBeyondEnd, 0},
        {"ERangeError", [&] { index.Entry(1); }, "Array range out of bounds.", 0, 0},
        {"EZDecompressionError", [&] { InflateBuffer(notZlib, sizeof notZlib); }, "data error", 0, 0},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const ECoreError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.name;
            EXPECT_EQ(e.ErrorCode, c.code) << c.name;
            EXPECT_EQ(e.Errno, c.err) << c.name;
        }
    }
}

// The result word stays as designed; the reason rides beside it and becomes the user's text.
TEST(SystemErrors, FailedLoadKeepsTheSystemsReason) {
    TempDir dir;
    WriteBytes(dir.file("song.mp3"), ToBytes("ID3\x03"));
    ASSERT_EQ(::mkdir(dir.file("folder.mp3").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.mp3").c_str(), 0644), 0);
    struct Case {
        std::string path;
        uint16_t result;
        int err;
        const char* text;
    };
    const Case cases[] = {
        {dir.file("none.mp3"), loCannotOpen, ENOENT, "File not found"},
        {dir.file("folder.mp3"), loCannotOpen, kErrNotRegularFile, "Not a regular file"},
        {dir.file("fifo.mp3"), loCannotOpen, kErrNotRegularFile, "Not a regular file"},  // and no hang
        {"/dev/zero", loCannotOpen, kErrNotRegularFile, "Not a regular file"},
        {dir.file("song.mp3"), loNoTag, 0, ""},  // a content outcome, not the system's
    };
    for (const Case& c : cases) {
        const FileDetails d = ReadFileDetails(c.path);
        EXPECT_EQ(d.Id3v2Result, c.result) << c.path;
        EXPECT_EQ(d.Id3v2->LastErrno, c.err) << c.path;
        EXPECT_EQ(d.Id3v2FailureText(), c.text) << c.path;
    }
    // A good load clears what a failed one left.
    Tid3v2tag tag;
    tag.LoadFromFile(dir.file("none.mp3"));
    tag.LoadFromFile(dir.file("song.mp3"));
    EXPECT_EQ(tag.LastErrno, 0);
}
