// UTF-8 encoding and decoding, one code point at a time: the one decoder behind the code page
// conversion and the case-insensitive comparison.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brindlex {

// Returned by DecodeUtf8 for a byte that does not start a complete sequence.
constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;

// Decodes the sequence at s[i] and moves i past it. A byte that starts no sequence, or one cut
// by the end of the text or by a byte that is no continuation, and an overlong form, a surrogate or
// a value above U+10FFFF, give kInvalidUtf8 and move i by that one byte, so decoding goes on with
// the next.
char32_t DecodeUtf8(std::string_view s, size_t& i);

void AppendUtf8(std::string& out, char32_t cp);

} // namespace brindlex
