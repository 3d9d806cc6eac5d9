// Names from ID3v2 texts: letter case on Unicode letters (with the contexts of the full case
// mappings), protected words compared without regard to any letter's case, the characters a name
// may not hold, the track's number, normalization form C and the cut to a file name's length.
// Every expected text is written out here by hand.
#include "core/tags/unicode_name.h"

#include <gtest/gtest.h>

using namespace brindlex;

namespace {

constexpr const char* kDefaults = "vs. DJ feat. of";

struct CaseCase {
    const char* input;
    CaseMode mode;
    const char* protectedWords;
    const char* expected;
};

class ChangeCaseUtf8Test : public ::testing::TestWithParam<CaseCase> {};

TEST_P(ChangeCaseUtf8Test, Converts) {
    const CaseCase& c = GetParam();
    std::string text = c.input;
    ChangeCaseUtf8(text, c.mode, c.protectedWords);
    EXPECT_EQ(text, c.expected) << "input '" << c.input << "' mode " << static_cast<int>(c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, ChangeCaseUtf8Test,
    ::testing::Values(
        // Polish, Czech
        CaseCase{"świat", CaseMode::EachWordCapital, "", "Świat"},
        CaseCase{"dziwny JEST ten ŚWIAT", CaseMode::EachWordCapital, "", "Dziwny Jest Ten Świat"},
        CaseCase{"DZIWNY JEST TEN ŚWIAT", CaseMode::FirstWordCapital, "", "Dziwny jest ten świat"},
        CaseCase{"czesław niemen", CaseMode::AllUpper, "", "CZESŁAW NIEMEN"},
        CaseCase{"ŻÓŁW ŁÓDŹ", CaseMode::AllLower, "", "żółw łódź"},
        CaseCase{"příliš ŽLUŤOUČKÝ kůň", CaseMode::EachWordCapital, "", "Příliš Žluťoučký Kůň"},
        // Greek: a capital sigma lowers to the final form at a word's end
        CaseCase{"ΤΟ ΤΡΑΓΟΥΔΙ ΤΗΣ ΘΑΛΑΣΣΑΣ", CaseMode::EachWordCapital, "", "Το Τραγουδι Της Θαλασσας"},
        CaseCase{"ΑΣ", CaseMode::EachWordCapital, "", "Ας"},
        CaseCase{"ΟΔΥΣΣΕΑΣ ΕΛΥΤΗΣ", CaseMode::AllLower, "", "οδυσσεας ελυτης"},
        CaseCase{"μίκης θεοδωράκης", CaseMode::AllUpper, "", "ΜΊΚΗΣ ΘΕΟΔΩΡΆΚΗΣ"},
        // Cyrillic
        CaseCase{"ГРУППА КРОВИ", CaseMode::EachWordCapital, "", "Группа Крови"},
        CaseCase{"звезда по имени солнце", CaseMode::FirstWordCapital, "", "Звезда по имени солнце"},
        CaseCase{"кино", CaseMode::AllUpper, "", "КИНО"},
        // Mappings that change a letter's length or take its title form
        CaseCase{"straße", CaseMode::AllUpper, "", "STRASSE"},
        CaseCase{"ǆungla", CaseMode::EachWordCapital, "", "ǅungla"},
        // Scripts without letter case stay as they are
        CaseCase{"上を向いて 歩こう", CaseMode::EachWordCapital, "", "上を向いて 歩こう"},
        // The rules of ID3v1 texts: words split at spaces only, blanks trimmed, inner runs kept
        CaseCase{"(LIVE AT WEMBLEY)", CaseMode::EachWordCapital, "", "(live At Wembley)"},
        CaseCase{"hip-hop", CaseMode::EachWordCapital, "", "Hip-hop"},
        CaseCase{"  Some  TEXT ", CaseMode::Unchanged, kDefaults, "  Some  TEXT "},
        CaseCase{"  Some  TEXT ", CaseMode::AllUpper, "", "SOME  TEXT"},
        CaseCase{" the best", CaseMode::FirstWordCapital, "", "the best"},
        CaseCase{"", CaseMode::EachWordCapital, kDefaults, ""},
        // Protected words: the spelling written there, found without regard to any letter's case
        CaseCase{"dj shadow VS. the FEAT. OF x", CaseMode::EachWordCapital, kDefaults, "DJ Shadow vs. The feat. of X"},
        CaseCase{"F", CaseMode::EachWordCapital, kDefaults, "f"},
        CaseCase{"ŁÓDŹ calling", CaseMode::EachWordCapital, "Łódź", "Łódź Calling"},
        CaseCase{"łódź", CaseMode::AllUpper, "ŁÓDŹ", "ŁÓDŹ"},
        CaseCase{"ΣΑΣ αγαπω", CaseMode::AllUpper, "σας", "σας ΑΓΑΠΩ"},
        CaseCase{"mc", CaseMode::AllUpper, "Mc MC", "Mc"}));

TEST(StripFileNameCharsUtf8, RemovesTheNineCharactersControlsAndLeadingDots) {
    const std::pair<std::string, std::string> cases[] = {
        {"AC/DC: Live?", "ACDC Live"},
        {"a\"b*c/d:e<f>g?h\\i|jé.k", "abcdefghijé.k"},
        {"a\x01" "b\x1F" "c\x7F" "d\u0085e\u009Ff\t", "abcdef"},  // C0, DEL and C1 controls
        {"..ukryty. plik.", "ukryty. plik."},
        {"./..świat", "świat"},
        {"...", ""},
        {"x\xFFy", "x\uFFFDy"},  // a byte that starts no character
    };
    for (const auto& [in, out] : cases) {
        std::string s = in;
        StripFileNameCharsUtf8(s);
        EXPECT_EQ(s, out) << in;
    }
}

TEST(TrackNumber, TheNumberPartOfTrck) {
    const std::pair<const char*, unsigned> cases[] = {{"03/12", 3}, {"3", 3},    {" 7 ", 7},       {"12/", 12},
                                                      {"/12", 0},   {"A1", 0},   {"1a/12", 0},     {"", 0},
                                                      {"300", 300}, {"0", 0},    {"000000000012", 12},
                                                      {"1234567890", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(TrackNumber(text), number) << text;
}

TEST(FitFileName, CutsBetweenCharactersLeavingRoomForASuffix) {
    // 255 bytes a name, 4 of them kept for "_001": 247 bytes before ".mp3".
    EXPECT_EQ(FitFileName(std::string(247, 'x') + ".mp3"), std::string(247, 'x') + ".mp3");
    EXPECT_EQ(FitFileName(std::string(300, 'x') + ".mp3"), std::string(247, 'x') + ".mp3");
    std::string polish;
    for (int i = 0; i < 200; ++i) polish += "ś";  // two bytes each
    std::string fitted;
    for (int i = 0; i < 123; ++i) fitted += "ś";
    EXPECT_EQ(FitFileName(polish + ".mp3"), fitted + ".mp3");
    // A letter with a combining accent (three bytes together) is not parted from it.
    std::string accented, keptAccented;
    for (int i = 0; i < 100; ++i) accented += "e\u0301";
    for (int i = 0; i < 82; ++i) keptAccented += "e\u0301";
    EXPECT_EQ(FitFileName(accented + ".mp3"), keptAccented + ".mp3");
    // Blanks before the cut go; nothing but blanks is no name.
    EXPECT_EQ(FitFileName(std::string(241, 'a') + "      " + std::string(40, 'b') + ".mp3"), std::string(241, 'a') + ".mp3");
    EXPECT_EQ(FitFileName(std::string(260, ' ') + "x.mp3"), "");
}

TEST(BuildUnicodeFileName, WholeTextsInNormalizationFormC) {
    const NameCaseModes each;
    const NameCaseModes nc{CaseMode::Unchanged, CaseMode::Unchanged, CaseMode::Unchanged};
    Id3v2NameTexts t{"Czesław Niemen", "Dziwny jest ten świat", "", "03/12"};
    EXPECT_EQ(BuildUnicodeFileName(t, "%1 - %2", kDefaults, each), "Czesław Niemen - Dziwny Jest Ten Świat.mp3");
    EXPECT_EQ(BuildUnicodeFileName(t, "%4. %2", kDefaults, nc), "03. Dziwny jest ten świat.mp3");
    EXPECT_EQ(BuildUnicodeFileName(t, "%4 %3%%", "", nc), "03 %.mp3");

    // Longer than 30 characters, '/' and ':' in the texts
    t = {"AC/DC", "Live: At River Plate (Remastered Edition 2012)", "", "7"};
    EXPECT_EQ(BuildUnicodeFileName(t, "%1 - %2", "", nc), "ACDC - Live At River Plate (Remastered Edition 2012).mp3");

    // A decomposed letter comes out composed.
    t = {"Cafe\u0301 Tacvba", "", "", ""};
    EXPECT_EQ(BuildUnicodeFileName(t, "%1", "", nc), "Caf\u00e9 Tacvba.mp3");

    // Greek and CJK as they are
    t = {"Μίκης Θεοδωράκης", "Ζορμπάς", "", ""};
    EXPECT_EQ(BuildUnicodeFileName(t, "%1 - %2", "", each), "Μίκης Θεοδωράκης - Ζορμπάς.mp3");
    t = {"坂本九", "上を向いて歩こう", "", ""};
    EXPECT_EQ(BuildUnicodeFileName(t, "%2 (%1)", "", each), "上を向いて歩こう (坂本九).mp3");

    // A 300-character title is cut to fit with a numbered suffix.
    t = {"", std::string(300, 'a'), "", ""};
    EXPECT_EQ(BuildUnicodeFileName(t, "%2", "", nc), std::string(247, 'a') + ".mp3");

    // Nothing of a name: no proposal; leading dots go (after the letter case: the dot was the
    // word's first character).
    t = {"", "", "", ""};
    EXPECT_EQ(BuildUnicodeFileName(t, "%1 %2", "", each), "");
    t = {"..ukryty", "", "", ""};
    EXPECT_EQ(BuildUnicodeFileName(t, "%1", "", each), "ukryty.mp3");
}

} // namespace
