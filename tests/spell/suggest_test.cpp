// Suggestion matching: the similarity score and the list of the 24 best
// words of a dictionary block.
#include <gtest/gtest.h>

#include <vector>

#include "spell/suggest.h"

namespace brimol::test {
namespace {

TEST(Similarity, WorkedValues) {
  struct Case {
    const char* a;
    const char* b;
    int score;
  } cases[] = {
      {"THE", "TEH", 66},       {"SPELLING", "SPELING", 93}, {"HOUSE", "HOSUE", 80}, {"RECEIVE", "RECIEVE", 85},
      {"CAT", "CT", 80},        {"ABC", "XYZ", 0},           {"WORD", "WORD", 100},
      {"AXC", "AYC", 66},  // X against Y, two single characters, is not compared
      {"", "ABC", 0},           {"ABC", "", 0},
      {"ABAB", "BABA", 75},     // the first longest run wins: ABA, then the B left over on one side only
  };
  for (const Case& c : cases) EXPECT_EQ(similarity(c.a, c.b), c.score) << c.a << " / " << c.b;
}

// A block buffer as a failed lookup leaves it: a space, the packed words
// separated by spaces, spaces after.
struct Block {
  std::vector<uint8_t> buf = std::vector<uint8_t>(dict::kBlockBufferSize, ' ');
  dict::MainIndexEntry entry;
  explicit Block(const std::vector<std::string>& words, int count = -1) {
    std::string b;
    for (const std::string& w : words) b += (b.empty() ? "" : " ") + dict::packWord(w);
    std::copy(b.begin(), b.end(), buf.begin() + 1);
    entry = {0, static_cast<uint16_t>(b.size()), static_cast<int16_t>(count < 0 ? words.size() : count)};
  }
};

std::vector<std::string> listed(const BestList& l) { return {l.words.begin(), l.words.begin() + l.count}; }

TEST(BestList, FallingScoresAndEarlierWordsFirstAmongEquals) {
  Block b({"XYZ", "TEN", "THE", "TEH"});
  BestList l = buildBestList(b.buf.data(), b.entry, "teh");
  EXPECT_EQ(listed(l), (std::vector<std::string>{"TEH", "TEN", "THE"})) << "XYZ scores 0 and stays out";
  EXPECT_EQ(l.scores[0], 100);
  EXPECT_EQ(l.scores[1], 66);
  EXPECT_EQ(l.scores[2], 66);
}

TEST(BestList, KeepsThe24HighestAndNoWordTyingWithThe24th) {
  std::vector<std::string> words(23, "ABCX");  // 75 each
  words.push_back("ABCD");                      // 100
  words.push_back("ABCY");                      // 75: ties with the 24th
  words.push_back("ABXX");                      // 50
  Block b(words);
  BestList l = buildBestList(b.buf.data(), b.entry, "ABCD");
  ASSERT_EQ(l.count, 24);
  EXPECT_EQ(l.words[0], "ABCD");
  for (int i = 1; i < 24; ++i) EXPECT_EQ(l.words[static_cast<std::size_t>(i)], "ABCX") << i;
}

TEST(BestList, EmptyWhenNothingIsAlike) {
  Block b({"ABC", "XYZ"});
  EXPECT_EQ(buildBestList(b.buf.data(), b.entry, "QQQ").count, 0);
}

TEST(BestList, ACountLargerThanTheBlockReadsNoFurther) {
  Block b({"TEN", "THE"}, 500);
  EXPECT_EQ(listed(buildBestList(b.buf.data(), b.entry, "TEH")), (std::vector<std::string>{"TEN", "THE"}));
  // A block length beyond the buffer is read only up to the buffer's limit.
  b.entry.length = 60000;
  EXPECT_EQ(listed(buildBestList(b.buf.data(), b.entry, "TEH")), (std::vector<std::string>{"TEN", "THE"}));
}

}  // namespace
}  // namespace brimol::test
