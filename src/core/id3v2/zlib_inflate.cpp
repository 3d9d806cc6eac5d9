#include "core/id3v2/zlib_inflate.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace brindlex {

namespace {

// Ends the inflate stream on every path.
struct InflateStream {
    z_stream z{};
    bool open = false;
    ~InflateStream() {
        if (open) inflateEnd(&z);
    }
};

[[noreturn]] void Fail(int code) { throw EZDecompressionError(zError(code)); }

} // namespace

std::vector<uint8_t> InflateBuffer(const uint8_t* input, size_t length, size_t estimate, size_t limit) {
    if (length > UINT_MAX) Fail(Z_BUF_ERROR);
    const size_t step = std::max<size_t>((length + 255) / 256 * 256, 256);
    std::vector<uint8_t> out(std::min(estimate ? estimate : step, limit + 1));

    InflateStream s;
    s.z.next_in = const_cast<Bytef*>(input);
    s.z.avail_in = static_cast<uInt>(length);
    if (const int rc = inflateInit(&s.z); rc != Z_OK) Fail(rc);
    s.open = true;
    for (;;) {
        s.z.next_out = out.data() + s.z.total_out;
        s.z.avail_out = static_cast<uInt>(out.size() - s.z.total_out);
        const int rc = inflate(&s.z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        // Z_NEED_DICT is positive but can never make progress: no dictionary is known here.
        if (rc < 0 || rc == Z_NEED_DICT) Fail(rc);
        // Z_OK with room left means the input ran out; the next call reports Z_BUF_ERROR.
        if (s.z.avail_out == 0) {
            if (out.size() > limit) throw EZDecompressionError("inflated data exceed the size limit");
            // Grow geometrically: adding a fixed step would make large outputs quadratic.
            out.resize(std::min(std::max(out.size() * 2, out.size() + step), limit + 1));
        }
    }
    if (s.z.total_out > limit) throw EZDecompressionError("inflated data exceed the size limit");
    out.resize(s.z.total_out);
    return out;
}

} // namespace brindlex
