// The 148 genre names and their positions in the alphabetically sorted genre boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brindlex {

constexpr int kGenreCount = 148;

extern const std::array<const char*, kGenreCount> GenreNames;

// The name of a genre number, or "" for 148..255.
std::string GenreName(int genre);

// The 148 names sorted without regard to letter case (CompareTextNoCase): the genre boxes' items.
const std::vector<std::string>& SortedGenreNames();

// GenrePositions[g]: the position of GenreNames[g] in SortedGenreNames().
const std::array<int, kGenreCount>& GenrePositions();

// -1 for 255 (and for 148..254, which have no name); otherwise GenrePositions()[genre].
int GenreToListIndex(uint8_t genre);
// The genre whose position is `index`, or 255 when none is (-1: nothing selected).
uint8_t ListIndexToGenre(int index);

// A genre given by name (any letter case) or by number 0..255; -1 when it is neither.
int ParseGenre(const std::string& text);

} // namespace brindlex
