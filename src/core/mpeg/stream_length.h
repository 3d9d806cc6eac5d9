// The true playing time of an MPEG audio stream: from the Xing/Info or VBRI header in its first
// frame (less the encoder delay and padding a LAME tag gives), else from its frames: counted
// where the bit rate varies, audio bytes x 8 / bit rate where it does not.
#pragma once

#include "core/mpeg/MPEGUtils.h"
#include "core/platform/byte_source.h"

#include <atomic>

namespace brindlex {

// How far a measure may read to count the frames of a stream without a header.
enum class FrameCounting : uint8_t {
    All,       // every frame, through the whole file
    InMemory,  // only the frames in bytes the source holds in memory; a longer count is left undone
};

// Measures the stream that a scan of `source` (info.FileSize bytes) begun at `startOffset` found
// (it returned 0 and filled `info`), and fills DurationMs, Duration, Frames, AverageBitRate and
// Vbr. Reads frame headers only: the first frame's bytes, then, without a header, the trailer
// bytes and the headers of frames. Returns false when only a count the caller left undone could
// give the length (FrameCounting::InMemory, or `cancel` set): then DurationMs and Duration are -1,
// Vbr is true and Frames and AverageBitRate are 0.
bool MeasureStreamLength(const ByteSource& source, int64_t startOffset, MpegFileInfo& info,
                         FrameCounting counting = FrameCounting::All, const std::atomic<bool>* cancel = nullptr);

// Where the audio of a file of `size` bytes ends: before an ID3v1 trailer and an APE tag (APEv1 or
// APEv2, with or without its header) at the end, in either order. `audioStart` bounds the tags:
// one that would reach before it is not taken.
int64_t AudioEnd(const ByteSource& source, int64_t size, int64_t audioStart);

} // namespace brindlex
