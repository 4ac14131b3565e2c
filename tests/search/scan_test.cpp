/*
 * Tests searchForward and searchBackward. Each takes a line record, a pattern, a column passed by
 * reference and options. It returns the line holding a match or nullptr, and writes the match's
 * column back through the column argument. A table of cases runs through one parameterized test on
 * a Harness. Other tests cover an empty pattern, the word-character set, and overlapping
 * occurrences found one after another. A last test compares both scans, over random documents,
 * with naiveMatch, which tries one column at a time.
 */
#include "search/scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

// One table row: the text to load, where the scan starts and with which options, and the line and
// column expected; what labels every failure message.
struct ScanCase {
  const char* what;
  Lines text;            // each line in a buffer just large enough (15, 31, ...)
  std::string pattern;
  // When true the scan runs through searchBackward, and col is the last column a match may end at:
  // in "1234567cat9" from column 10 the match starts at 8 and ends at 10, while in "12345678cat"
  // it would end at 11 and is not taken.
  bool backwards;
  int line, col;         // where the scan starts (line from 1)
  SearchOptions options;
  int foundLine, foundCol;  // 0 = not found
};

class ScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTable, FindsTheExpectedOccurrence) {
  const ScanCase& c = GetParam();
  Harness h;
  h.start();
  h.load(c.text);
  // A copy, because the scan writes the match column into it; c.col is kept to show that a failed
  // scan leaves the column untouched.
  int col = c.col;
  LineRecord* start = h.line(c.line);
  LineRecord* found = c.backwards ? searchBackward(start, c.pattern, col, c.options)
                                  : searchForward(start, c.pattern, col, c.options);
  if (c.foundLine == 0) {
    EXPECT_EQ(found, nullptr) << c.what;
    EXPECT_EQ(col, c.col) << c.what << ": the column is left alone";
  } else {
    EXPECT_EQ(found, h.line(c.foundLine)) << c.what;
    EXPECT_EQ(col, c.foundCol) << c.what;
  }
  EXPECT_EQ(h.lines(), c.text) << c.what << ": the scan only reads";
}

constexpr SearchOptions kPlain{};
// The first field folds case and the second asks for whole words, as the ignore-case and
// whole-word rows below use them.
constexpr SearchOptions kNoCase{true, false};
constexpr SearchOptions kWord{false, true};

// Columns count from 1, and a match may use the blank tail of a line's buffer. "the cat" sits in a
// buffer of 15, so "cat " is found at 5, ending on the blank at 8. "123456789012cat" fills all 15
// and leaves no room for that blank. A start of 20 on a 15-byte line goes on to the next line at
// column 1. Backward rows go on to earlier lines, each searched from its end.
const ScanCase kScanCases[] = {
    // Forward.
    {"a line beginning with the pattern, from column 1", {"cat and cat"}, "cat", false, 1, 1, kPlain, 1, 1},
    {"from column 2 the next occurrence", {"cat and cat"}, "cat", false, 1, 2, kPlain, 1, 9},
    {"on to the lines below", {"dog", "no", "a cat"}, "cat", false, 1, 1, kPlain, 3, 3},
    {"the first of two on a line", {"x", "b cat cat"}, "cat", false, 1, 5, kPlain, 2, 3},
    {"only on the last line", {"a", "b", "c", "the end"}, "end", false, 1, 1, kPlain, 4, 5},
    {"nowhere: not found", {"a", "b"}, "cat", false, 1, 1, kPlain, 0, 0},
    {"one character anywhere", {"abc", "xyz"}, "y", false, 1, 1, kPlain, 2, 2},
    {"case counts without U", {"Cat"}, "cat", false, 1, 1, kPlain, 0, 0},
    {"a start past the buffer goes on with the next line", {"cat", "cat"}, "cat", false, 1, 20, kPlain, 2, 1},
    {"a pattern longer than every line", {"short", "lines"}, std::string(40, 'x'), false, 1, 1, kPlain, 0, 0},
    {"never across two lines", {"123456789012345a", "b"}, "ab", false, 1, 1, kPlain, 0, 0},
    // Blanks at the end of the buffer are characters.
    {"a pattern ending in blanks at the end of a line", {"the cat"}, "cat ", false, 1, 1, kPlain, 1, 5},
    {"trailing blanks need room in the buffer", {"123456789012cat"}, "cat ", false, 1, 1, kPlain, 0, 0},
    {"a blank run inside the tail", {"ab"}, "b   ", false, 1, 1, kPlain, 1, 2},
    // Any byte.
    {"a print code in the pattern", {"plain \x02" "bold\x02 text"}, "\x02" "bold", false, 1, 1, kPlain, 1, 7},
    {"a high byte", {"caf\x82 caf"}, "f\x82", false, 1, 1, kPlain, 1, 3},
    // Ignore case.
    {"capitals find small letters", {"the cat"}, "CAT", false, 1, 1, kNoCase, 1, 5},
    {"small letters find mixed case", {"The CaT"}, "cat", false, 1, 1, kNoCase, 1, 5},
    {"letters above 127 are not folded", {"\x90t\x82"}, "\x82T\x82", false, 1, 1, kNoCase, 0, 0},
    {"punctuation is not folded", {"a[b"}, "a{b", false, 1, 1, kNoCase, 0, 0},
    // Whole words, with digits and : ; < = > ? @ as word characters.
    {"not inside concatenate", {"concatenate"}, "cat", false, 1, 1, kWord, 0, 0},
    {"not before a digit", {"cat2"}, "cat", false, 1, 1, kWord, 0, 0},
    {"a line that is only the word", {"cat"}, "cat", false, 1, 1, kWord, 1, 1},
    {"before a hyphen", {"cat-like"}, "cat", false, 1, 1, kWord, 1, 1},
    {"not before a colon", {"cat: yes"}, "cat", false, 1, 1, kWord, 0, 0},
    {"not after an at sign", {"@cat"}, "cat", false, 1, 1, kWord, 0, 0},
    {"after a bracket", {"[cat]"}, "cat", false, 1, 1, kWord, 1, 2},
    {"the word after a rejected one", {"cats cat"}, "cat", false, 1, 1, kWord, 1, 6},
    {"a word at the very end of a full buffer", {"123456789012 ab"}, "ab", false, 1, 1, kWord, 1, 14},
    {"whole word with ignore case", {"Cats CAT"}, "cat", false, 1, 1, SearchOptions{true, true}, 1, 6},
    // Backward.
    {"backward: an occurrence ending at the column", {"1234567cat9"}, "cat", true, 1, 10, kPlain, 1, 8},
    {"backward: not one that ends after it", {"12345678cat"}, "cat", true, 1, 10, kPlain, 0, 0},
    {"backward from the middle: the rightmost one before", {"cat cat mid cat"}, "cat", true, 1, 9, kPlain, 1, 5},
    {"backward: on to the lines above, from their end", {"a cat", "xx", "cat"}, "cat", true, 3, 2, kPlain, 1, 3},
    {"backward: a column below the pattern's length", {"dog cat", "cat"}, "cat", true, 2, 2, kPlain, 1, 5},
    {"backward: start of the document, not found", {"dog", "cat"}, "cat", true, 2, 2, kPlain, 0, 0},
    {"backward with whole word skips inside a word", {"cat bobcat"}, "cat", true, 1, 15, kWord, 1, 1},
    {"backward with ignore case", {"x CAT cat"}, "Cat", true, 1, 8, kNoCase, 1, 3},
    {"backward: a pattern ending in a blank, in the tail", {"a cat"}, "cat ", true, 1, 15, kPlain, 1, 3},
};

INSTANTIATE_TEST_SUITE_P(Search, ScanTable, ::testing::ValuesIn(kScanCases));

TEST(Scan, EmptyPatternFindsNothing) {
  Harness h;
  h.start();
  h.load({"abc"});
  int col = 1;
  EXPECT_EQ(searchForward(h.line(1), "", col, {}), nullptr);
  EXPECT_EQ(searchBackward(h.line(1), "", col, {}), nullptr);
}

// In ASCII the seven signs lie between '9' and 'A', so the word characters are the unbroken run
// '0' to 'Z' plus 'a' to 'z'. Checking all 256 byte values also proves that no byte above 127
// counts.
TEST(Scan, WordCharactersAreTheDigitsLettersAndSevenSigns) {
  for (int c = 0; c < 256; ++c) {
    bool expected = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    std::string(":;<=>?@").find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(isSearchWordChar(static_cast<uint8_t>(c)), expected) << c;
  }
}

// The scan skips to the pattern's least common byte (here its middle one);
// every occurrence, overlapping ones too, must still come in order.
TEST(Scan, EveryOccurrenceInOrderWhicheverByteIsRare) {
  Harness h;
  h.start();
  h.load({"ezeeze eze", "qqezeq", "ezeze"});
  for (bool backwards : {false, true}) {
    std::vector<std::pair<int, int>> seen;
    LineRecord* l = backwards ? h.line(3) : h.line(1);
    // Column 255 is past any buffer, so the backward pass takes in the whole last line; the
    // forward pass starts at the very beginning.
    int col = backwards ? 255 : 1;
    // Each found line becomes the start of the next scan, and the loop ends at the first nullptr.
    while ((l = backwards ? searchBackward(l, "eze", col, {}) : searchForward(l, "eze", col, {}))) {
      int n = 1;
      for (LineRecord* p = h.line(1); p != l; p = p->next) ++n;
      seen.emplace_back(n, col);
      // Next: backwards, a match that starts before this one (ends at
      // most one column earlier); forwards, one that starts after it.
      col = backwards ? col + 3 - 2 : col + 1;
    }
    std::vector<std::pair<int, int>> expected{{1, 1}, {1, 4}, {1, 8}, {2, 3}, {3, 1}, {3, 3}};
    if (backwards) expected = {{3, 3}, {3, 1}, {2, 3}, {1, 8}, {1, 4}, {1, 1}};
    EXPECT_EQ(seen, expected) << (backwards ? "backwards" : "forwards");
  }
}


// The scans against the rules applied one column at a time, on lines of
// every buffer size with matches in every part of the buffer: each line is
// read in blocks, and the first and last block, partly before the start
// column or after the end, are where a scan could go wrong.
bool naiveMatch(const LineRecord& l, const std::string& pat, int p, SearchOptions o) {
  // Reads l.text by column from 1 up to l.capacity, the same columns the scans report, with no
  // skipping.
  const int len = static_cast<int>(pat.size());
  // The whole match must lie inside the buffer, blank tail included. A start below 1, or one that
  // puts the pattern's end past capacity, fails at once.
  if (p < 1 || p + len - 1 > l.capacity) return false;
  // Only 'a' to 'z' are raised to capitals, on both sides, so bytes above 127 and punctuation such
  // as '[' against '{' must match exactly.
  auto fold = [&](uint8_t c) { return o.ignoreCase && c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; };
  for (int i = 0; i < len; ++i)
    if (fold(l.text[p + i]) != fold(static_cast<uint8_t>(pat[static_cast<std::size_t>(i)]))) return false;
  if (!o.wholeWord) return true;
  // Column 1 has no byte before it, so a match there always passes the left boundary.
  if (p > 1 && isSearchWordChar(l.text[p - 1])) return false;
  // A match that ends on the buffer's last column counts as ending a word, and the short-circuit
  // keeps the read at p + len within capacity.
  return p + len > l.capacity || !isSearchWordChar(l.text[p + len]);
}

// The fixed seed 7 makes every run repeat the same 300 rounds, so a failing round number can be
// reproduced.
TEST(Scan, AgreesWithAColumnByColumnSearch) {
  Harness h;
  h.start();
  std::mt19937 rng(7);
  // Two letters in both cases exercise folding, while the blank, the colon (a word character) and
  // the hyphen (not one) place word boundaries.
  const std::string alphabet = "abAB :-x";
  auto randomText = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    Lines doc;
    for (int i = 0; i < 3; ++i) {
      // Lines of 1 to 255 characters, mostly few kinds of characters so
      // that candidates are frequent.
      doc.push_back(randomText(1 + static_cast<int>(rng() % 255)));
    }
    h.load(doc);
    const std::string pat = randomText(1 + static_cast<int>(rng() % 4));
    const SearchOptions o{rng() % 2 == 0, rng() % 3 == 0};
    const int line = 1 + static_cast<int>(rng() % 3);
    // Starts reach 258, beyond any 255-byte line, to cover scans that begin past the end of the
    // buffer.
    const int start = 1 + static_cast<int>(rng() % 258);
    // Forward.
    {
      int wantLine = 0, wantCol = 0;
      int from = start;
      for (int n = line; n <= 3 && !wantLine; ++n, from = 1)
        for (int p = std::max(from, 1); p <= 255 && !wantLine; ++p)
          if (naiveMatch(*h.line(n), pat, p, o)) wantLine = n, wantCol = p;
      int col = start;
      LineRecord* got = searchForward(h.line(line), pat, col, o);
      ASSERT_EQ(got, wantLine ? h.line(wantLine) : nullptr) << "forward round " << round;
      if (got) {
        ASSERT_EQ(col, wantCol) << "forward round " << round;
      }
    }
    // Backward: the rightmost match ending at or before the column.
    {
      int wantLine = 0, wantCol = 0;
      int upTo = start;
      // A backward match must end at or before upTo, so the highest start tried is upTo minus the
      // pattern length plus 1; earlier lines are searched from 255, the highest column.
      for (int n = line; n >= 1 && !wantLine; --n, upTo = 255)
        for (int p = upTo - static_cast<int>(pat.size()) + 1; p >= 1 && !wantLine; --p)
          if (naiveMatch(*h.line(n), pat, p, o)) wantLine = n, wantCol = p;
      int col = start;
      LineRecord* got = searchBackward(h.line(line), pat, col, o);
      ASSERT_EQ(got, wantLine ? h.line(wantLine) : nullptr) << "backward round " << round;
      if (got) {
        ASSERT_EQ(col, wantCol) << "backward round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace brimol::test
