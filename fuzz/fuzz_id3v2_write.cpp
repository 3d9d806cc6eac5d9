// The ID3v2 writer over arbitrary tags: the first byte chooses the fields to write and the second
// their texts (plain, Latin-1, Polish, beyond the BMP, empty); the rest is the tag. Where the writer
// does not refuse, the tag it gives must load, by the same loader, at least as well as the old one;
// every written field must read back as written (an empty one gone); every frame it was not asked
// to change must come back with the same identifier, flags and data, in the same order; a tag said
// to fit in place must be exactly as long as the old one.
#include "core/id3v2/frame_text.h"
#include "core/id3v2/id3v2.h"
#include "core/id3v2/tag_writer.h"

#include <array>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace brindlex;

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kTexts[] = {"Plain text", "Zażółć gęślą jaźń", "𝄞 beyond the BMP", "", "ÿ Latin-1 only", "7"};

void Check(bool ok) {
    if (!ok) std::abort();
}

// The frames of a loaded tag that no written field names, in order, with what a reader sees.
struct Kept {
    std::string Id;
    std::array<uint8_t, 2> Flags;
    Bytes Data;
    bool operator==(const Kept&) const = default;
};

bool Named(const std::string& id, const std::vector<std::string>& written) {
    for (const std::string& w : written)
        if (w == id) return true;
    return false;
}

std::vector<Kept> KeptFrames(const Tid3v2tag& tag, const std::vector<std::string>& written) {
    std::vector<Kept> kept;
    for (uint32_t i = 1; i <= tag.Frames.Count(); ++i) {
        const FrameEntry& e = tag.Frames.Entry(i);
        if (!Named(e.FrameId, written)) kept.push_back({e.FrameId, e.StoredFlags, e.Data});
    }
    return kept;
}

// Unsynchronisation that a reader can undo two ways: only such a 2.3 body is read the same by the
// loader (which keeps a 00 after FF unless it hides a sync) and by the writer (which drops it).
bool CanonicalUnsync(const uint8_t* d, size_t n) {
    for (size_t i = 0; i + 1 < n; ++i)
        if (d[i] == 0xFF && d[i + 1] == 0x00 && !(i + 2 == n || d[i + 2] == 0x00 || d[i + 2] >= 0xE0)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12) return 0;
    const uint8_t which = data[0], texts = data[1];
    const Bytes tag(data + 2, data + size);
    Id3v2TextChanges c;
    std::optional<std::string>* fields[] = {&c.Title, &c.Artist, &c.Album, &c.Year, &c.Comment, &c.Genre, &c.Track};
    const char* ids[] = {"TIT2", "TPE1", "TALB", nullptr, "COMM", "TCON", "TRCK"};
    for (int i = 0; i < 7; ++i)
        if (which & (1 << i)) *fields[i] = kTexts[(texts >> (i % 4)) % std::size(kTexts)];

    const Id3v2Rewrite r = RewriteId3v2Tag(tag, c);
    if (r.Refusal != TagWriteRefusal::None) {
        Check(r.Bytes.empty());
        return 0;
    }
    const size_t stored = StoredTagLength(tag.data(), tag.size());
    Check(stored > 0 && stored <= tag.size());
    if (r.InPlace) Check(r.Bytes.size() == stored);
    if (!r.Changed) Check(std::equal(r.Bytes.begin(), r.Bytes.end(), tag.begin()) && r.Bytes.size() == stored);

    Tid3v2tag before, after;
    const uint16_t loadedBefore = before.LoadFromBytes(tag.data(), stored);
    if ((loadedBefore & kLoadOutcomeMask) != loRead || !before.Loaded) return 0;
    const uint16_t loadedAfter = after.LoadFromBytes(r.Bytes.data(), r.Bytes.size());
    Check((loadedAfter & kLoadOutcomeMask) == loRead && after.Loaded);
    Check(after.MajorVersion == before.MajorVersion);

    std::vector<std::string> written;
    const std::string year = before.MajorVersion == 3 ? "TYER" : "TDRC";
    for (int i = 0; i < 7; ++i) {
        if (!*fields[i]) continue;
        const std::string id = ids[i] ? ids[i] : year;
        written.push_back(id);
        if (id == "COMM") continue;  // checked by the differential tests: its reader is the code page's
        std::string text;
        const FrameTextResult got = after.GetFrameTextUtf8(id, text);
        if ((*fields[i])->empty()) {
            Check(got == ftNoFrame);
        } else if (id == "TRCK") {
            Check(got == ftOk && text.rfind(**fields[i], 0) == 0);
        } else {
            Check(got == ftOk && text == **fields[i]);
        }
    }
    const bool v3Unsync = before.MajorVersion == 3 && (before.Flags & tfUnsynchronisation);
    if (!v3Unsync || CanonicalUnsync(tag.data() + 10, tag.size() - 10)) {
        // COMM frames with a description stay, but which COMM is the comment the loader decides
        // by decoding: all of them are left out of the comparison when the comment is written.
        Check(KeptFrames(before, written) == KeptFrames(after, written));
    }
    return 0;
}
