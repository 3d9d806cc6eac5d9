/*
 * Maps genre numbers to names and to positions in a case-insensitively sorted list. Tables()
 * builds one GenreTables on first use. Its sorted copy feeds the genre boxes, and positions maps
 * each genre number to its sorted index. ListIndexToGenre inverts that by search, and ParseGenre
 * accepts either a decimal number or a name.
 */
#include "core/tags/genres.h"

#include "core/platform/text_compare.h"

#include <algorithm>
#include <charconv>

namespace brindlex {

const std::array<const char*, kGenreCount> GenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo",
    "Acapella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal",
    "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Trash Metal", "Anime", "Jpop",
    "Synthpop",
};

namespace {

struct GenreTables {
    std::vector<std::string> sorted;
    std::array<int, kGenreCount> positions{};
    GenreTables() {
        sorted.assign(GenreNames.begin(), GenreNames.end());
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return CompareTextNoCase(a, b) < 0;
        });
        for (int g = 0; g < kGenreCount; ++g)
            positions[g] = static_cast<int>(std::find(sorted.begin(), sorted.end(), GenreNames[g]) - sorted.begin());
    }
};

const GenreTables& Tables() {
    // Function-local static: built on the first call of any accessor, and initialised once even
    // under concurrent calls.
    static const GenreTables tables;
    return tables;
}

} // namespace

std::string GenreName(int genre) { return genre >= 0 && genre < kGenreCount ? GenreNames[genre] : ""; }

const std::vector<std::string>& SortedGenreNames() { return Tables().sorted; }

const std::array<int, kGenreCount>& GenrePositions() { return Tables().positions; }

int GenreToListIndex(uint8_t genre) {
    // genre is unsigned, so only 148..255 can be out of range, and those give -1.
    return genre < kGenreCount ? Tables().positions[genre] : -1;
}

uint8_t ListIndexToGenre(int index) {
    const auto& pos = Tables().positions;
    // A linear search over the 148 positions. Index -1, or any index no genre holds, matches
    // nothing and gives 255.
    for (int g = 0; g < kGenreCount; ++g)
        if (pos[g] == index) return static_cast<uint8_t>(g);
    return 255;
}

int ParseGenre(const std::string& text) {
    int number = -1;
    // from_chars accepts a leading '-', so "-1" parses and is rejected as a number without trying
    // the names. " 5", "+5" and "13abc" do not fully parse and fall through to the name search, as
    // does a number too large for int.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // 148..255 are returned even though they have no name: "200" gives 200.
    if (ec == std::errc() && end == text.data() + text.size()) return number >= 0 && number <= 255 ? number : -1;
    for (int g = 0; g < kGenreCount; ++g)
        if (CompareTextNoCase(text, GenreNames[g]) == 0) return g;
    return -1;
}

} // namespace brindlex
