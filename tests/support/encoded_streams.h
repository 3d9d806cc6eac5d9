// Streams made by the real encoders (lame, ffmpeg), decorated by a real tagger (mutagen), and
// what programs other than Brindlex count in them: the length a test expects comes from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One stream to make: a WAV of three seconds whose sound varies (noise, then a tone), so that a
// VBR encoder varies its bit rate, encoded and then tagged.
struct StreamRecipe {
    const char* name;
    int sampleRate;  // of the WAV; the encoders keep it
    int channels;
    const char* encode;  // a shell command; {in} is the WAV, {out} the MP3
    bool pictureTag = false;     // a 5 MB picture in an ID3v2 tag in front
    bool apeAndId3v1 = false;    // an APEv2 tag (with header) and an ID3v1 trailer behind it
};

// The stream made, with the counts of the other programs.
struct EncodedStream {
    std::string path;
    int64_t inputSamples = 0;  // sox's count of the WAV's samples: what a gapless decoder plays
    int64_t frames = 0;        // ffprobe's count of the audio frames (packets)
    int64_t frameBytes = 0;    // their bytes, per ffprobe
    int sampleRate = 0;        // per ffprobe
};

// Makes the stream in `folder` as <name with blanks as '_'>.mp3 (the WAV beside it). Throws when
// a tool fails (./scripts/setup test installs them).
EncodedStream MakeEncodedStream(const std::string& folder, const StreamRecipe& recipe);
