// The ID3v1 reader and the name engine over arbitrary bytes: the first 128 bytes are a trailer,
// the rest is split into a name pattern and protected words.
#include "core/platform/codepage.h"
#include "core/tags/id3v1.h"
#include "core/tags/name_pattern.h"

#include <cstdint>
#include <cstring>
#include <string>

using namespace brindlex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool codePage = SetCodePage("CP1250");
    (void)codePage;
    Id3v1Block block{};
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    Id3v1Tag tag = DecodeId3v1Block(block);
    tag.Header = "TAG";

    const std::string rest = size > 128 ? std::string(reinterpret_cast<const char*>(data) + 128, size - 128) : "%1 - %2";
    const size_t split = rest.find('\n');
    const std::string pattern = rest.substr(0, split);
    const std::string words = split == std::string::npos ? "vs. DJ feat. of" : rest.substr(split + 1);
    for (int m = 0; m <= 4; ++m) {
        const auto mode = static_cast<CaseMode>(m);
        const std::string name = BuildFileName(tag, pattern.empty() ? "%2" : pattern, words, {mode, mode, mode});
        // Nothing but blanks left of the name gives none: the file keeps its own.
        if (name.empty()) continue;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".mp3") != 0) __builtin_trap();
        for (char c : name)
            if (std::strchr("\"*/:<>?\\|", c) && c != 0) __builtin_trap();
    }
    return 0;
}
