// Sound-alike suggestions: the words of the main dictionary entry in which
// an unknown word was last looked for, scored against it by a similarity of
// common substrings, the 24 best kept in order of falling score.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "spell/dict_format.h"

namespace brimol {

// The similarity of two words, 0 to 100: twice the characters of the common
// runs (the longest common run, then recursively the parts left and right of
// it) over the sum of the lengths.
int similarity(std::string_view a, std::string_view b);

struct BestList {
  static constexpr int kSlots = 24;
  static constexpr std::size_t kWordMax = 33;
  std::array<std::string, kSlots> words;
  std::array<int16_t, kSlots> scores{};
  int count = 0;
};

// Scores every word of the block in the buffer (as lastBucket describes it)
// against the unknown word and returns the best.
BestList buildBestList(const uint8_t* blockBuffer, const dict::MainIndexEntry& lastBucket, std::string_view unknown);

}  // namespace brimol
