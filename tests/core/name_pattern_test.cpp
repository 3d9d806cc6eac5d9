/*
 * Checks three naming routines under the CP1250 code page: ChangeCase with its modes and protected
 * words, BuildFileName expanding % codes from an ID3v1 tag into an .mp3 name, and
 * StripFileNameChars. ChangeCase works on code-page text, so each case converts its UTF-8 input
 * with FromUtf8 and converts the result back with ToUtf8. The expected strings fix the rules as
 * behaviour: trimming, what starts a word, which characters are removed, and when nothing is left
 * of a name.
 */
#include "core/platform/codepage.h"
#include "core/tags/name_pattern.h"

#include <gtest/gtest.h>

using namespace brindlex;

namespace {

// Protected words are separated by blanks. A word matching one of them takes that spelling
// whatever the mode.
constexpr const char* kDefaults = "vs. DJ feat. of";

struct CaseCase {
    const char* input;
    CaseMode mode;
    const char* protectedWords;
    const char* expected;
};

class ChangeCaseTest : public ::testing::TestWithParam<CaseCase> {
protected:
    // The non-ASCII cases rely on CP1250's case pairs, so the code page must be set before any
    // conversion.
    void SetUp() override { ASSERT_TRUE(SetCodePage("CP1250")); }
};

TEST_P(ChangeCaseTest, Converts) {
    const CaseCase& c = GetParam();
    std::string text = FromUtf8(c.input);
    ChangeCase(text, c.mode, FromUtf8(c.protectedWords));
    EXPECT_EQ(ToUtf8(text), c.expected) << "input '" << c.input << "' mode " << static_cast<int>(c.mode);
}

// Unchanged keeps the outer blanks, while the other modes trim them and keep inner blanks. Only a
// word's first character is raised, so "(live" stays lower and "hip-hop" gets a single capital.
INSTANTIATE_TEST_SUITE_P(
    Examples, ChangeCaseTest,
    ::testing::Values(
        CaseCase{"  Some  TEXT ", CaseMode::Unchanged, kDefaults, "  Some  TEXT "},
        CaseCase{"  Some  TEXT ", CaseMode::AllUpper, "", "SOME  TEXT"},
        CaseCase{"  Some  TEXT ", CaseMode::AllLower, "", "some  text"},
        CaseCase{"(LIVE AT WEMBLEY)", CaseMode::EachWordCapital, "", "(live At Wembley)"},
        CaseCase{"hip-hop", CaseMode::EachWordCapital, "", "Hip-hop"},
        CaseCase{"THE BEST OF ME", CaseMode::FirstWordCapital, "", "The best of me"},
        CaseCase{" the best", CaseMode::FirstWordCapital, "", "the best"},
        CaseCase{"dj shadow VS. the FEAT. OF x", CaseMode::EachWordCapital, kDefaults, "DJ Shadow vs. The feat. of X"},
        CaseCase{"dj shadow VS. the FEAT. OF x", CaseMode::AllUpper, kDefaults, "DJ SHADOW vs. THE feat. of X"},
        CaseCase{"F", CaseMode::EachWordCapital, kDefaults, "f"},
        CaseCase{"S.", CaseMode::AllUpper, kDefaults, "s."},
        CaseCase{"", CaseMode::EachWordCapital, kDefaults, ""},
        CaseCase{"", CaseMode::AllUpper, "", ""},
        // Letters beyond A-Z follow the code page (CP1250 here).
        CaseCase{"ŁÓDŹ żółw", CaseMode::EachWordCapital, "", "Łódź Żółw"},
        CaseCase{"łódź", CaseMode::AllUpper, "", "ŁÓDŹ"},
        // A protected word matches only when it differs in the case of A-Z alone.
        CaseCase{"łódź", CaseMode::AllUpper, "łódź", "łódź"},
        CaseCase{"ŁÓDŹ", CaseMode::EachWordCapital, "łódź", "Łódź"},
        CaseCase{"łódź", CaseMode::AllUpper, "Łódź", "Łódź"},
        CaseCase{"Łódź", CaseMode::AllLower, "xx łódź", "łódź"},
        // The first occurrence gives the spelling.
        CaseCase{"mc", CaseMode::AllUpper, "Mc MC", "Mc"},
        // Tabs belong to words; a word of blanks only stays as it is.
        CaseCase{"a\tb", CaseMode::AllUpper, "", "A\tB"},
        CaseCase{"x \t y", CaseMode::AllUpper, "", "X \t Y"}));

struct PatternCase {
    const char* pattern;
    const char* expected;
};

class BuildFileNameTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(BuildFileNameTest, Builds) {
    Id3v1Tag tag;
    tag.Header = "TAG";
    tag.Artist = "THE BAND";
    tag.Title = "x";
    tag.Album = "an album";
    tag.Track = 7;
    // Unchanged modes keep case changes out of the pattern checks.
    const NameCaseModes modes{CaseMode::Unchanged, CaseMode::Unchanged, CaseMode::Unchanged};
    EXPECT_EQ(BuildFileName(tag, GetParam().pattern, "", modes), GetParam().expected);
}

// %1 is the artist, %2 the title, %3 the album and %4 the track. %5 gives nothing, %% gives a
// literal percent sign, and a % with no code after it is dropped together with the next character,
// as "100% %2" shows. Colons and question marks are stripped, and ".mp3" is appended.
INSTANTIATE_TEST_SUITE_P(Patterns, BuildFileNameTest,
                         ::testing::Values(PatternCase{"%1 - %2", "THE BAND - x.mp3"},
                                           PatternCase{"%%1", "%1.mp3"},
                                           PatternCase{"%5 %1", " THE BAND.mp3"},
                                           PatternCase{"%1%", "THE BAND.mp3"},
                                           PatternCase{"100% %2", "100x.mp3"},
                                           PatternCase{"%4 %3", "07 an album.mp3"},
                                           PatternCase{"a:b?c", "abc.mp3"},
                                           PatternCase{"%2%2", "xx.mp3"}));

TEST(BuildFileName, WorkedExampleAndTrackWidths) {
    Id3v1Tag tag;
    tag.Header = "TAG";
    tag.Artist = "THE BAND";
    tag.Title = "what? A song";
    tag.Track = 3;
    // Default NameCaseModes capitalise each word of the artist and title. The track is padded to
    // two digits, so 3 gives "03", while 255 keeps all three.
    EXPECT_EQ(BuildFileName(tag, "%4. %1 - %2", "", NameCaseModes{}), "03. The Band - What A Song.mp3");
    tag.Track = 0;
    EXPECT_EQ(BuildFileName(tag, "%4", "", NameCaseModes{}), "00.mp3");
    tag.Track = 255;
    EXPECT_EQ(BuildFileName(tag, "%4", "", NameCaseModes{}), "255.mp3");
}

TEST(BuildFileName, StripsFromTagTextsAndUntaggedGivesEmpty) {
    Id3v1Tag tag;
    tag.Header = "TAG";
    tag.Title = "AC/DC: Live?";
    tag.Artist = "%2";  // inserted texts are not scanned again
    const NameCaseModes nc{CaseMode::Unchanged, CaseMode::Unchanged, CaseMode::Unchanged};
    EXPECT_EQ(BuildFileName(tag, "%2", "", nc), "ACDC Live.mp3");
    EXPECT_EQ(BuildFileName(tag, "%1", "", nc), "%2.mp3");
    // A lowercase header counts as no tag, and the name is then empty.
    tag.Header = "tag";
    EXPECT_EQ(BuildFileName(tag, "%1 - %2", "", nc), "");
}

TEST(StripFileNameChars, RemovesTheNineCharactersControlBytesAndLeadingDots) {
    // The nine characters are double quote, asterisk, slash, colon, less-than, greater-than,
    // question mark, backslash and bar. Bytes below 0x20 and 0x7F go, while 0x80 to 0xFF stay.
    // Dots are removed only at the start, after the other removals.
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b*c/d:e<f>g?h\\i|j\xE9.k", "abcdefghij\xE9.k"},
        {"a\x01" "b\x1F" "c\x7F" "d\x80\xFF" "e\t", "abcd\x80\xFF" "e"},
        {"..hidden. name.", "hidden. name."},
        {"./..x", "x"},      // dots that lead once the nine characters are gone
        {". x", " x"},
        {"...", ""},
    };
    for (const auto& [in, out] : cases) {
        std::string s = in;
        StripFileNameChars(s);
        EXPECT_EQ(s, out) << in;
    }
}

// A name of which nothing is left is no proposal: ".mp3" and "..mp3" would hide the file.
TEST(BuildFileName, NothingLeftGivesNoName) {
    Id3v1Tag tag;
    tag.Header = "TAG";
    // The title is control bytes only, so it strips to nothing. Every pattern here leaves empty
    // text or lone dots, the dots go as leading ones, and an empty name is returned.
    tag.Title = "\x01\x02";
    const NameCaseModes nc{CaseMode::Unchanged, CaseMode::Unchanged, CaseMode::Unchanged};
    for (const char* pattern : {"%1", "%1.", "%1 %3", "%2", "..", "?"})
        EXPECT_EQ(BuildFileName(tag, pattern, "", nc), "") << pattern;
    tag.Artist = ".dotted";
    // %3 is empty, so "%3.%1" first gives "..dotted" before its leading dots are removed.
    EXPECT_EQ(BuildFileName(tag, "%1", "", nc), "dotted.mp3");
    EXPECT_EQ(BuildFileName(tag, "%3.%1", "", nc), "dotted.mp3");
}

} // namespace
