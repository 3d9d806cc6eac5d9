#include "core/platform/codepage.h"

#include <gtest/gtest.h>

using namespace brindlex;

TEST(CodePage, LocaleChoosesTheCodePage) {
    const std::pair<const char*, const char*> cases[] = {
        {"pl_PL.UTF-8", "CP1250"}, {"cs_CZ", "CP1250"}, {"ro", "CP1250"},    {"ru_RU.UTF-8", "CP1251"},
        {"uk_UA", "CP1251"},       {"el_GR", "CP1253"}, {"tr_TR", "CP1254"}, {"en_US.UTF-8", "CP1252"},
        {"C", "CP1252"},           {"", "CP1252"},      {"de_DE@euro", "CP1252"}};
    for (const auto& [locale, cp] : cases) EXPECT_EQ(CodePageForLocale(locale), cp) << locale;
}

TEST(CodePage, RoundTripsAndCaseMapping) {
    ASSERT_TRUE(SetCodePage("CP1250"));
    const std::string polish = FromUtf8("Zażółć gęślą jaźń");
    EXPECT_EQ(polish.size(), 17u);  // one byte per letter
    EXPECT_EQ(ToUtf8(polish), "Zażółć gęślą jaźń");
    EXPECT_EQ(ToUtf8(UpperCase(polish)), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
    EXPECT_EQ(ToUtf8(LowerCase(FromUtf8("ŁÓDŹ"))), "łódź");
    EXPECT_EQ(FromUtf8("日本"), "??");  // not in the code page

    ASSERT_TRUE(SetCodePage("CP1251"));
    EXPECT_EQ(ToUtf8(UpperCase(FromUtf8("привет"))), "ПРИВЕТ");

    EXPECT_FALSE(SetCodePage("no-such-code-page"));
    EXPECT_FALSE(SetCodePage("UTF-8"));  // not single-byte
    EXPECT_EQ(CurrentCodePage(), "CP1251");
    ASSERT_TRUE(SetCodePage("CP1252"));
    EXPECT_EQ(ToUtf8(UpperCase(FromUtf8("crème brûlée"))), "CRÈME BRÛLÉE");
    // Letters whose other case the code page lacks stay as they are: ß has no single upper case.
    EXPECT_EQ(ToUtf8(UpperCase(FromUtf8("ß"))), "ß");
}

TEST(CodePage, BrokenUtf8BecomesQuestionMarks) {
    // CP1252 leaves 0x81 unmapped: a broken sequence must not come out as that byte.
    ASSERT_TRUE(SetCodePage("CP1252"));
    const std::pair<std::string, std::string> cases[] = {
        {"\xFF", "?"},          {"a\xC3", "a?"},   {"\xC3x", "?x"},
        {"\xE2\x82", "??"},     {"\x80\x81", "??"}, {"\xC3\xA9\xF0\x9F\x8E", "\xE9???"},
        {"\xE2\x82\xAC", "\x80"},  // the euro sign, complete
    };
    for (const auto& [utf8, expected] : cases) EXPECT_EQ(FromUtf8(utf8), expected) << ToUtf8(utf8);
}

// The list the window offers holds every code page a locale can choose, and each is usable.
TEST(CodePage, LocaleCodePagesAreUsable) {
    const std::vector<std::string> expected{"CP1250", "CP1251", "CP1252", "CP1253", "CP1254"};
    EXPECT_EQ(LocaleCodePages(), expected);
    for (const std::string& page : LocaleCodePages()) {
        ASSERT_TRUE(SetCodePage(page)) << page;
        EXPECT_EQ(CurrentCodePage(), page);
    }
    ASSERT_TRUE(SetCodePage("CP1250"));
    EXPECT_EQ(ToUtf8("Czes\xB3" "aw"), "Czesław");
    ASSERT_TRUE(SetCodePage("CP1252"));
    EXPECT_EQ(ToUtf8("Czes\xB3" "aw"), "Czes³aw"); // what a Polish tag shows under the wrong code page
}
