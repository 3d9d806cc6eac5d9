/*
 * Turns a file name into tag text: it removes a ".mp3" suffix in any case, blanks the leading run
 * of digits, dots and spaces, and trims bytes 0..32 from both ends.
 */
#include "core/tags/file_name_text.h"

#include <strings.h>

namespace brindlex {

namespace {

bool IsNumberingChar(char c) {
    return c == '.' || c == ' ' || (c >= '0' && c <= '9');
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

std::string FileNameToText(const std::string& name) {
    std::string text = name;
    if (text.size() >= 4 && strcasecmp(text.c_str() + text.size() - 4, ".mp3") == 0) text.resize(text.size() - 4);
    for (char& c : text) {
        // Stops at the first other byte. A name of only digits, such as "01.mp3", ends up empty.
        if (!IsNumberingChar(c)) break;
        c = ' ';
    }
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

} // namespace brindlex
