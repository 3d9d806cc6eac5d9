// Inflating a whole zlib stream held in memory, as compressed frames store their data.
#pragma once

#include "core/platform/io_error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brindlex {

class EZLibError : public ECoreError {
public:
    explicit EZLibError(const std::string& text) : ECoreError(text) {}
};

// A stream that cannot be inflated; the message is zlib's own text for its error code.
class EZDecompressionError : public EZLibError {
public:
    using EZLibError::EZLibError;
};

// Frames never inflate past this, so a small hostile file cannot exhaust memory.
constexpr size_t kInflateLimit = size_t{16} << 20;

// Inflates `length` bytes of zlib stream (header and Adler-32 check included) and returns the
// output. `estimate` sizes the first output buffer (0: the input length rounded up to 256).
// Raises EZDecompressionError for a damaged or truncated stream, one that needs a preset
// dictionary, or output beyond `limit`.
std::vector<uint8_t> InflateBuffer(const uint8_t* input, size_t length, size_t estimate = 0,
                                   size_t limit = kInflateLimit);

} // namespace brindlex
