/*
 * Provides file helpers shared by tests. TempDir makes a unique folder with mkdtemp; its
 * destructor undoes MakeReadOnly on every entry before removing the tree. RunCommand runs shell
 * commands through popen, which RealMp3Audio uses to call sox and lame, caching each result per
 * process. MakeReadOnly adds the immutable attribute when running as root.
 */
#include "support/test_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <sys/wait.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string templ = (fs::temp_directory_path() / "brindlex-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so templ then holds the created path.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void TakeEveryNumberedName(const TempDir& dir, const std::string& base) {
    WriteText(dir.file(base + ".mp3"), "");
    // The names run from base_001 to base_999 with three digits.
    for (int n = 1; n <= 999; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d.mp3", n);
        WriteText(dir.file(base + suffix), "");
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The folder itself goes first so that the recursive iterator can enter it.
    MakeWritable(path_);
    // Restore write permission on anything a test made read-only, so removal succeeds.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Symlinks are skipped because stat and chmod would follow them to their targets.
        if (!it->is_symlink(ec)) MakeWritable(it->path().string());
    }
    // The error_code overloads keep the destructor from throwing.
    fs::remove_all(path_, ec);
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after writing, so a missing folder or a full disk throws.
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, ToBytes(text)); }

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty Bytes.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes MakeTrailer(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, uint8_t track, uint8_t genre) {
    // The zero fill pads short texts with NULs; put truncates long ones.
    Bytes b(128, 0);
    std::memcpy(b.data(), "TAG", 3);
    auto put = [&](size_t off, size_t width, const std::string& s) {
        std::memcpy(b.data() + off, s.data(), std::min(width, s.size()));
    };
    put(3, 30, title);
    put(33, 30, artist);
    put(63, 30, album);
    put(93, 4, year);
    // The comment gets 29 bytes, so byte 125 stays zero ahead of the track byte at 126.
    put(97, 29, comment);
    b[126] = track;
    b[127] = genre;
    return b;
}

int RunCommand(const std::string& command, std::string* out) {
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    // The pipe is drained to its end even when out is null.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        if (out) out->append(buf, n);
    const int status = ::pclose(p);
    // A child killed by a signal returns -1, the same as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const Bytes& RealMp3Audio(int seconds, int kbps, int sampleRate, bool mono) {
    // References returned stay valid: std::map never moves its entries.
    static std::map<std::tuple<int, int, int, bool>, Bytes> cache;
    auto key = std::make_tuple(seconds, kbps, sampleRate, mono);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    TempDir dir;
    const std::string wav = dir.file("tone.wav"), mp3 = dir.file("tone.mp3");
    const std::string sox = "sox -n -r " + std::to_string(sampleRate) + " -c " + (mono ? "1" : "2") + " -b 16 " +
                            wav + " synth " + std::to_string(seconds) + " sine 440 2>/dev/null";
    const std::string lame = "lame --quiet -b " + std::to_string(kbps) + " --cbr -t " + wav + " " + mp3;
    if (RunCommand(sox) != 0 || RunCommand(lame) != 0)
        throw std::runtime_error("sox or lame failed: run ./scripts/setup");
    // The folder with the WAV and MP3 is removed on return; only the cached bytes remain.
    return cache[key] = ReadBytes(mp3);
}

namespace {
bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // When the attribute is already as wanted, no second ioctl is made and the result is true.
    if (ok && ((flags & FS_IMMUTABLE_FL) != 0) != on) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}
} // namespace

bool MakeReadOnly(const std::string& path) {
    struct stat st {};
    // Folders get 0555 so they can still be entered.
    if (::stat(path.c_str(), &st) != 0 || ::chmod(path.c_str(), S_ISDIR(st.st_mode) ? 0555 : 0444) != 0) return false;
    // Root ignores permission bits, so only root needs the immutable attribute as well.
    if (::geteuid() != 0) return true;
    return SetImmutable(path, true);
}

void MakeWritable(const std::string& path) {
    // The immutable attribute is cleared before chmod, which fails on an immutable file.
    if (::geteuid() == 0) SetImmutable(path, false);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) ::chmod(path.c_str(), S_ISDIR(st.st_mode) ? 0755 : 0644);
}

Bytes Id3v2TitleTag(const std::string& title, size_t padding) {
    const uint32_t textSize = static_cast<uint32_t>(title.size() + 1);
    // A title "Hi" with padding 5 gives a textSize of 3 and n = 10 + 3 + 5 = 18.
    const uint32_t n = static_cast<uint32_t>(10 + textSize + padding);
    // Header: "ID3", version 3.0, no flags, the size after the header as four 7-bit bytes.
    std::string tag{'I', 'D', '3', 3, 0, 0, char(n >> 21 & 0x7F), char(n >> 14 & 0x7F), char(n >> 7 & 0x7F), char(n & 0x7F)};
    // Frame: id, size (big-endian), two flag bytes, the encoding byte (0: ISO-8859-1), the text.
    tag += std::string{'T', 'I', 'T', '2', 0, 0, char(textSize >> 8), char(textSize & 0xFF), 0, 0, 0} + title;
    // The frame size uses only its low two bytes, which holds for titles up to 65534 bytes.
    tag.append(padding, '\0');
    return ToBytes(tag);
}
