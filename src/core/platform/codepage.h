// The single-byte code page of tag texts. Texts stay 8-bit inside the core; they are converted
// to UTF-8 only at the edges (widgets, file names, command-line output).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brindlex {

// Chooses the code page by its iconv name ("CP1250", "ISO-8859-2", ...). Returns false, and keeps
// the current one, when iconv does not know the name or it is not a single-byte code page.
bool SetCodePage(const std::string& iconvName);
const std::string& CurrentCodePage();

// The code page for a locale name such as "pl_PL.UTF-8": pl, cs, sk, hu, hr, sl, ro -> CP1250;
// ru, uk, bg, sr, be -> CP1251; el -> CP1253; tr -> CP1254; anything else CP1252.
std::string CodePageForLocale(const std::string& locale);
// The code pages a locale can choose, in order: CP1250, CP1251, CP1252, CP1253, CP1254. Any other
// single-byte iconv name works through SetCodePage as well.
const std::vector<std::string>& LocaleCodePages();
// The code page for this process's locale (LC_ALL, LC_CTYPE, LANG).
std::string DefaultCodePage();

// Conversions. A byte without a Unicode mapping becomes U+FFFD; a character that the code page
// lacks becomes '?'.
std::string ToUtf8(std::string_view text);
// ToUtf8 appended to `out`.
void AppendToUtf8(std::string& out, std::string_view text);
std::string FromUtf8(std::string_view utf8);
// The code page's byte for one character; false when the code page lacks it. Characters below
// U+0080 are their own byte.
bool CodePageChar(char32_t cp, char& byte);

// Letter case of the code page's characters, through Unicode case mapping.
char UpperChar(char c);
char LowerChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// The same over n bytes in place.
void UpperCaseInPlace(char* text, size_t n);
void LowerCaseInPlace(char* text, size_t n);

} // namespace brindlex
