// Helpers for tests over real files: temporary folders, byte files, and real MP3 audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names of the folder's entries, sorted by their bytes.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const Bytes& bytes);
// Fills the folder with base.mp3 and base_001.mp3 ... base_999.mp3: every name a rename to
// base.mp3 could take is taken.
void TakeEveryNumberedName(const TempDir& dir, const std::string& base);
void WriteText(const std::string& path, const std::string& text);
Bytes ReadBytes(const std::string& path);
Bytes ToBytes(const std::string& s);

// A 128-byte trailer block with the given texts (zero-filled), as a tagger writes it.
Bytes MakeTrailer(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year = "", const std::string& comment = "", uint8_t track = 0,
                  uint8_t genre = 255);

// A version-3 ID3v2 tag with one title frame (ISO-8859-1) followed by `padding` zero bytes.
Bytes Id3v2TitleTag(const std::string& title, size_t padding);

// MPEG audio encoded by lame from a generated tone: `seconds` long, cached per process per
// (seconds, bitrate, sample rate, mono). Fails the calling test when lame or sox is missing.
const Bytes& RealMp3Audio(int seconds = 1, int kbps = 128, int sampleRate = 44100, bool mono = false);

// Makes a file or folder unwritable for this process, also for root (which ignores permission bits: the
// file then gets the immutable attribute). Returns false when that is not possible here.
bool MakeReadOnly(const std::string& path);
// Undoes MakeReadOnly (TempDir does it for everything it removes).
void MakeWritable(const std::string& path);

// Runs a shell command; returns its exit status and puts its standard output into `out`.
int RunCommand(const std::string& command, std::string* out = nullptr);
