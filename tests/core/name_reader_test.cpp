#include "core/tags/id3v1.h"
#include "core/tags/name_pattern.h"
#include "core/tags/name_reader.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace brindlex;

namespace {

using Field = std::optional<std::string>;
const Field kNone = std::nullopt;

struct ReadCase {
    const char* name;
    const char* pattern;
    bool underscores;
    NameMismatch mismatch;
    Field artist, title, album, track;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << '"' << c.name << "\" by \"" << c.pattern << '"' << (c.underscores ? " with underscores" : "");
}

class ReadNameFieldsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNameFieldsTest, Reads) {
    const ReadCase& c = GetParam();
    const NameReading r = ReadNameFields(c.name, c.pattern, {c.underscores});
    EXPECT_EQ(r.Mismatch, c.mismatch);
    // A name that does not match gives no field at all.
    const NameFields expected{c.artist, c.title, c.album, c.track};
    EXPECT_EQ(r.Fields.Artist, expected.Artist);
    EXPECT_EQ(r.Fields.Title, expected.Title);
    EXPECT_EQ(r.Fields.Album, expected.Album);
    EXPECT_EQ(r.Fields.Track, expected.Track);
}

constexpr auto M = NameMismatch::None;
constexpr auto NotFound = NameMismatch::TextNotFound;
constexpr auto Empty = NameMismatch::FieldEmpty;
constexpr auto NotNumber = NameMismatch::TrackNotNumber;

INSTANTIATE_TEST_SUITE_P(
    Names, ReadNameFieldsTest,
    ::testing::Values(
        // Name, pattern, underscores, result, artist, title, album, track.
        ReadCase{"Kult - Arahja", "%1 - %2", false, M, "Kult", "Arahja", kNone, kNone},
        // A separator that repeats: the first field stops at its first occurrence, the last takes the rest.
        ReadCase{"07. Kult - Arahja - wersja koncertowa", "%4. %1 - %2", false, M, "Kult",
                 "Arahja - wersja koncertowa", kNone, "7"},
        ReadCase{"A - B - C - D", "%1 - %3 - %2", false, M, "A", "C - D", "B", kNone},
        // A field may hold the separator's first character where the separator does not follow.
        ReadCase{"AC-DC - Thunderstruck", "%1 - %2", false, M, "AC-DC", "Thunderstruck", kNone, kNone},
        // The shortest first field that leaves a match for the rest, not the shortest overall.
        ReadCase{"a-b-1", "%1-%4", false, M, "a-b", kNone, kNone, "1"},
        ReadCase{"x.1.y.2", "%1.%4", false, M, "x.1.y", kNone, kNone, "2"},
        // A field at the start, at the end, alone; text before the first and after the last field.
        ReadCase{"Only Title", "%2", false, M, kNone, "Only Title", kNone, kNone},
        ReadCase{"Title (live)", "%2 (live)", false, M, kNone, "Title", kNone, kNone},
        ReadCase{"[1999] Album", "[%3] %2", false, M, kNone, "Album", "1999", kNone},
        ReadCase{"Title (studio)", "%2 (live)", false, NotFound, kNone, kNone, kNone, kNone},
        // Spaces around fields are trimmed, also where the pattern has none.
        ReadCase{"  Kult   -  Arahja  ", "%1-%2", false, M, "Kult", "Arahja", kNone, kNone},
        ReadCase{"Kult\t- Arahja", "%1- %2", false, M, "Kult", "Arahja", kNone, kNone},
        // %4: digits only, leading zeros dropped; anything else in it is no match.
        ReadCase{"007 Bond", "%4 %2", false, M, kNone, "Bond", kNone, "7"},
        ReadCase{"00 - Intro", "%4 - %2", false, M, kNone, "Intro", kNone, "0"},
        ReadCase{"1234567890123 - Long", "%4 - %2", false, M, kNone, "Long", kNone, "1234567890123"},
        ReadCase{"A1 - Side A", "%4 - %2", false, NotNumber, kNone, kNone, kNone, kNone},
        ReadCase{"-3 - Minus", "%4 - %2", false, NotNumber, kNone, kNone, kNone, kNone},
        ReadCase{"7½ - Half", "%4 - %2", false, NotNumber, kNone, kNone, kNone, kNone},
        ReadCase{"01 02 Two", "%4 %2", false, M, kNone, "02 Two", kNone, "1"},
        // Literal percent signs; an unknown code and a final '%' stand for no text.
        ReadCase{"100% Hits - Jingle", "100%% Hits - %2", false, M, kNone, "Jingle", kNone, kNone},
        ReadCase{"Artist - 50%", "%1 - %2%%", false, M, "Artist", "50", kNone, kNone},
        ReadCase{"Artist - Title", "%1 - %9%2%", false, M, "Artist", "Title", kNone, kNone},
        ReadCase{"100 Hits - Jingle", "100%% Hits - %2", false, NotFound, kNone, kNone, kNone, kNone},
        // Unicode: whole characters, never half of one, also where two fields meet.
        ReadCase{"01. Czesław Niemen - Dziwny jest ten świat", "%4. %1 - %2", false, M, "Czesław Niemen",
                 "Dziwny jest ten świat", kNone, "1"},
        ReadCase{"Łódź", "%1%2", false, M, "Ł", "ódź", kNone, kNone},
        ReadCase{"Kino – Gruppa krovi", "%1 – %2", false, M, "Kino", "Gruppa krovi", kNone, kNone},
        ReadCase{"Kino - Группа крови", "%1 - %2", false, M, "Kino", "Группа крови", kNone, kNone},
        // Underscores read as spaces in the name and in the pattern, only when asked.
        ReadCase{"03_Kult_-_Arahja", "%4 %1 - %2", true, M, "Kult", "Arahja", kNone, "3"},
        ReadCase{"03_Kult_-_Arahja", "%4_%1_-_%2", true, M, "Kult", "Arahja", kNone, "3"},
        ReadCase{"03_Kult_-_Arahja", "%4 %1 - %2", false, NotFound, kNone, kNone, kNone, kNone},
        ReadCase{"Kult_-_Arahja", "%1_-_%2", false, M, "Kult", "Arahja", kNone, kNone},
        ReadCase{"snake_case - x", "%1 - %2", false, M, "snake_case", "x", kNone, kNone},
        // All four fields, and a code given twice (the first one's text is kept).
        ReadCase{"Kult - Spokojnie - 03 - Arahja", "%1 - %3 - %4 - %2", false, M, "Kult", "Arahja", "Spokojnie", "3"},
        ReadCase{"Kult - Arahja (Kult live)", "%1 - %2 (%1 live)", false, M, "Kult", "Arahja", kNone, kNone},
        // Names that do not match: the separator missing, a field empty, text left over.
        ReadCase{"Arahja", "%1 - %2", false, NotFound, kNone, kNone, kNone, kNone},
        ReadCase{" - Arahja", "%1 - %2", false, Empty, kNone, kNone, kNone, kNone},
        ReadCase{"Kult -   ", "%1 -%2", false, Empty, kNone, kNone, kNone, kNone},
        ReadCase{"01. ", "%4. %2", false, Empty, kNone, kNone, kNone, kNone},
        ReadCase{"01.", "%4. %2", false, NotFound, kNone, kNone, kNone, kNone},
        ReadCase{"Kult - Arahja.", "%1 - %2.mp3", false, NotFound, kNone, kNone, kNone, kNone},
        ReadCase{"", "%2", false, Empty, kNone, kNone, kNone, kNone},
        // A pattern without fields matches its own text only and names nothing.
        ReadCase{"Intro", "Intro", false, M, kNone, kNone, kNone, kNone},
        ReadCase{"Outro", "Intro", false, NotFound, kNone, kNone, kNone, kNone}));

// The name a tag gives by a pattern reads back to that tag's texts (as far as the name keeps them).
TEST(ReadNameFields, ReadsBackWhatBuildFileNameWrote) {
    struct Tagged {
        const char* pattern;
        const char* artist;
        const char* title;
        const char* album;
        uint8_t track;
    };
    const Tagged cases[] = {
        {"%4. %1 - %2", "Kult", "Arahja - wersja koncertowa", "", 7},
        {"%1 - %3 - %4 - %2", "A - B", "C", "D", 12},
        {"(%4) %2 [%1]", "Band", "Song (remix)", "", 3},
        {"%2", "", "50% Off", "", 0},
    };
    const NameCaseModes unchanged{CaseMode::Unchanged, CaseMode::Unchanged, CaseMode::Unchanged};
    for (const Tagged& t : cases) {
        Id3v1Tag tag;
        tag.Header = "TAG";
        tag.Artist = t.artist;
        tag.Title = t.title;
        tag.Album = t.album;
        tag.Track = t.track;
        const std::string name = BuildFileName(tag, t.pattern, "", unchanged);
        const NameReading r = ReadNameFields(NameWithoutMp3(name), t.pattern);
        ASSERT_TRUE(r.Matched()) << name;
        // The first field stops at the first separator, so an artist that holds it is cut there:
        // the title comes back whole where it is the last field.
        EXPECT_EQ(r.Fields.Title.value_or(t.title), t.title) << name;
        EXPECT_EQ(r.Fields.Track.value_or(std::to_string(t.track)), std::to_string(t.track)) << name;
    }
}

// A pattern that makes every field try every length over the longest file name: the answer
// still comes, and is right.
TEST(ReadNameFields, ManyFieldsOverALongName) {
    const std::string name(255, 'a');
    std::string pattern;
    for (int i = 0; i < 100; ++i) pattern += "%1%2";
    pattern += "b";
    EXPECT_EQ(ReadNameFields(name, pattern).Mismatch, NameMismatch::TextNotFound);
    pattern.pop_back();
    const NameReading r = ReadNameFields(name, pattern);
    ASSERT_TRUE(r.Matched());
    EXPECT_EQ(r.Fields.Artist, "a");
}

TEST(NameWithoutMp3, DropsOnlyTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"Kult - Arahja.mp3", "Kult - Arahja"}, {"Kult - Arahja.MP3", "Kult - Arahja"}, {"x.Mp3", "x"},
        {"song.mp3.wav", "song.mp3.wav"},       {".mp3", ""},                           {"mp3", "mp3"},
        {"a.mp4", "a.mp4"}};
    for (const auto& [file, name] : cases) EXPECT_EQ(NameWithoutMp3(file), name) << file;
}

TEST(PatternNamesField, FindsCodes) {
    EXPECT_TRUE(PatternNamesField("%1 - %2"));
    EXPECT_TRUE(PatternNamesField("x%4"));
    EXPECT_FALSE(PatternNamesField("100%% - %9 %"));
    EXPECT_FALSE(PatternNamesField(""));
}

} // namespace
