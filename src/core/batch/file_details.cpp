#include "core/batch/file_details.h"

#include "core/mpeg/mpeg_info_line.h"
#include "core/platform/byte_source.h"
#include "core/platform/file_io.h"

namespace brindlex {

namespace {

constexpr size_t kHeadBytes = 32 * 1024;

} // namespace

FileDetails ReadFileDetails(const std::string& path, FrameCounting counting, const std::atomic<bool>* cancel) {
    FileDetails d;
    Tid3v2tag& tag = *d.Id3v2;
    FileHandle file;
    struct stat st {};
    if (OpenRegularFileForReading(file, path, st) != 0) {
        // Each reader says in its own way why it cannot read the file.
        d.Id3v1 = ReadId3v1Tag(path);
        d.Id3v2Result = tag.LoadFromFile(path, 0);
        const int64_t scanStart = d.HasId3v2() ? tag.TagSize : 0;
        d.MpegResult = ScanMpegFile(path, d.Mpeg, scanStart);
        // The scan could open what the first open could not (the file changed meanwhile).
        if (d.MpegResult == 0 && OpenRegularFileForReading(file, path, st) == 0)
            MeasureStreamLength(FileSource(file), scanStart, d.Mpeg, counting, cancel);
    } else {
        // The one open file serves all three reads; its first bytes, read at once, hold the tag's
        // header and usually its body and the first frames, and all of a small file.
        const HeadCachedSource source(file, st.st_size, kHeadBytes);
        d.Id3v1 = ReadId3v1Tag(source, st.st_size);
        d.Id3v2Result = tag.LoadFromFile(source, st.st_size, path, 0);
        const int64_t scanStart = d.HasId3v2() ? tag.TagSize : 0;
        d.MpegResult = ScanMpegFile(source, st, path, d.Mpeg, scanStart);
        if (d.MpegResult == 0) MeasureStreamLength(source, scanStart, d.Mpeg, counting, cancel);
    }
    d.InfoLine = MpegInfoLine(d.MpegResult, d.Mpeg);
    return d;
}

} // namespace brindlex
