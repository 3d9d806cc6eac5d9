#include "core/batch/file_details.h"

#include "core/mpeg/mpeg_info_line.h"

namespace brindlex {

FileDetails ReadFileDetails(const std::string& path) {
    FileDetails d;
    Tid3v2tag& tag = *d.Id3v2;
    d.Id3v1 = ReadId3v1Tag(path);
    d.Id3v2Result = tag.LoadFromFile(path, 0);
    ClearMpegFileInfo(d.Mpeg);
    d.MpegResult = ScanMpegFile(path, d.Mpeg, d.HasId3v2() ? tag.TagSize : 0);
    d.InfoLine = MpegInfoLine(d.MpegResult, d.Mpeg);
    return d;
}

} // namespace brindlex
