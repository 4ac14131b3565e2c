// The dictionary formats: Soundex codes and index numbers, the packed form,
// the word hash, the whole-word search, the index entries, and building and
// reading the files back, with the words a file cannot hold.
#include <gtest/gtest.h>

#include <random>

#include "spell/common_words.h"
#include "spell/dict_format.h"

namespace brimol::test {
namespace {

using namespace brimol::dict;

TEST(Soundex, CodesAndIndexNumbers) {
  struct Case {
    const char* word;
    const char* code;
    int index;
  } cases[] = {
      {"ROBERT", "R163", 846},
      {"PFISTER", "P123", 15 * 49 + 1 * 7 + 2},  // P's own digit does not suppress F's
      {"TYMCZAK", "T520", 19 * 49 + 5 * 7 + 2},  // Z and K repeat the kept 2, even after a vowel
      {"A", "A000", 0},
      {"DON'T", "D530", 3 * 49 + 5 * 7 + 3},     // the apostrophe is skipped
      {"ZZZZ", "Z200", 25 * 49 + 2 * 7},
      {"LEE", "L000", 11 * 49},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(soundex(c.word), c.code) << c.word;
    EXPECT_EQ(indexNumber(c.word), c.index) << c.word;
  }
  EXPECT_EQ(indexNumber("'TWAS"), -1) << "a word beginning with an apostrophe has no index entry";
  EXPECT_EQ(indexNumber(""), -1);
}

// packWord and unpackWord must be inverses for every case, so each packed string below is also
// checked by unpacking it back to the word.
TEST(PackWord, GroupsAndRoundTrip) {
  struct Case {
    const char* word;
    std::string packed;
  } cases[] = {
      {"THEN", "\xA4N"},                  // THE, then N left over
      {"SPELLING", "S\xE5\xD4\x95"},      // S, PE, LL, ING
      {"THE", "\xA4"},                    // a three-letter group before a two-letter one
      {"TH", "\xF1"},
      {"AT", "\xB1"},
      {"A", "A"},
      {"I'M", "I'M"},
      {"WITHER", "\xA9\x92"},            // WIT, then HER
      {"ABCD", "ABCD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packWord(c.word), c.packed) << c.word;
    EXPECT_EQ(unpackWord(c.packed), c.word) << c.word;
  }
  // The literal is split into "\xFF" and "A\xFF" because a hex escape would otherwise swallow the
  // following A as another hex digit.
  EXPECT_EQ(unpackWord("\xFF" "A\xFF"), "A") << "byte 255 stands for nothing";
}

TEST(WordHash, TheGivesBucket169) {
  EXPECT_EQ(wordHash("THE"), 5893);
  EXPECT_EQ(commonBucket("THE"), 169);
  // A one-letter word hashes to its own character code.
  EXPECT_EQ(wordHash("A"), 'A');
}

// The list is a run of length-prefixed words closed by a zero byte: the walk steps over each
// length byte plus that many letters.
TEST(ResidentList, Holds496WordsIn2970Bytes) {
  const std::vector<uint8_t>& list = residentWordList();
  EXPECT_EQ(list.size(), 2970u);
  int words = 0;
  std::size_t pos = 0;
  while (list[pos] != 0) {
    pos += list[pos] + 1u;
    ++words;
  }
  EXPECT_EQ(words, 496);
  // The walk must stop on the terminator as the very last byte, so no bytes follow the final word.
  EXPECT_EQ(pos, list.size() - 1);
  // The first entry has length byte 3, so bytes 1 to 3 spell the first word.
  EXPECT_EQ(std::string(list.begin() + 1, list.begin() + 4), "THE");
}

TEST(WholeWordSearch, FindsOnlyWholeWordsWithinTheSize) {
  const std::string buf = " CAT \r\n DON'T \r\n DOG \r\n";
  // Each call passes the buffer's bytes and a size, and that size may be smaller than the buffer.
  auto in = [&](const char* w, std::size_t size) {
    return wholeWordSearch(reinterpret_cast<const uint8_t*>(buf.data()), size, w);
  };
  EXPECT_TRUE(in("CAT", buf.size()));
  EXPECT_TRUE(in("DON'T", buf.size()));
  EXPECT_TRUE(in("DOG", buf.size()));
  EXPECT_FALSE(in("CA", buf.size())) << "a prefix";
  EXPECT_FALSE(in("AT", buf.size())) << "a suffix";
  EXPECT_FALSE(in("DON", buf.size()));
  // With the last four bytes cut off, DOG's closing space falls outside the size, so a match needs
  // its trailing space inside the size given.
  EXPECT_FALSE(in("DOG", buf.size() - 4)) << "its trailing space lies past the size";
  const std::string noLead = "CAT \r\n";
  // A match needs a space before the word, and at offset 0 there is none to find.
  EXPECT_FALSE(wholeWordSearch(reinterpret_cast<const uint8_t*>(noLead.data()), noLead.size(), "CAT"))
      << "no word starts at the very first byte";
}

TEST(WordListIndex, AnswersAsTheWholeWordSearch) {
  // Buffers of spaces, CR, LF and a few letters, and every short word of
  // those letters: the index and the search agree, also after appending.
  std::mt19937 rnd(7);
  // The doubled space makes spaces twice as likely, and rnd() % 6 keeps the terminating null out
  // of the draw.
  const char alphabet[] = "  AB\r\n";
  // "\r\n" is in the list so that the index and the search are also compared on a string that is
  // not letters.
  std::vector<std::string> words = {"A", "B", "AA", "AB", "BA", "BB", "AAB", "ABA", "\r\n"};
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> buf;
    buf.reserve(64);
    int n = static_cast<int>(rnd() % 24);
    for (int i = 0; i < n; ++i) buf.push_back(static_cast<uint8_t>(alphabet[rnd() % 6]));
    WordListIndex index;
    index.rebuild(buf.data(), buf.size());
    for (const std::string& w : words)
      ASSERT_EQ(index.contains(w), wholeWordSearch(buf.data(), buf.size(), w)) << round << " " << w;
    std::size_t old = buf.size();
    int m = static_cast<int>(rnd() % 10);
    for (int i = 0; i < m; ++i) buf.push_back(static_cast<uint8_t>(alphabet[rnd() % 6]));
    // extend is told the old size and the new one, so it adds only what the appended bytes make
    // findable.
    index.extend(buf.data(), old, buf.size());
    for (const std::string& w : words)
      ASSERT_EQ(index.contains(w), wholeWordSearch(buf.data(), buf.size(), w)) << round << " " << w << " appended";
  }
  // The case that needs the look back: a word at the old end gets its space.
  std::vector<uint8_t> buf = {' ', 'F', 'O', 'O'};
  buf.reserve(16);
  WordListIndex index;
  index.rebuild(buf.data(), buf.size());
  // FOO has no closing space yet, so it is not a whole word.
  EXPECT_FALSE(index.contains("FOO"));
  for (char c : std::string(" BAR \r\n")) buf.push_back(static_cast<uint8_t>(c));
  // Appending " BAR \r\n" gives FOO its closing space before the old end, so extend must reexamine
  // the word just before the old size.
  index.extend(buf.data(), 4, buf.size());
  EXPECT_TRUE(index.contains("FOO"));
  EXPECT_TRUE(index.contains("BAR"));
}

TEST(IndexEntry, LittleEndianWithASignedCount) {
  // The bytes are offset 10 27 01 00, giving 0x00012710, then length FD 17, giving 0x17FD = 6141,
  // then count FF FF, read as a signed 16-bit -1.
  uint8_t raw[8] = {0x10, 0x27, 0x01, 0x00, 0xFD, 0x17, 0xFF, 0xFF};
  MainIndexEntry e = decodeEntry(raw);
  EXPECT_EQ(e.offset, 0x12710u);
  EXPECT_EQ(e.length, 6141);
  EXPECT_EQ(e.count, -1);
  uint8_t back[8];
  encodeEntry(e, back);
  // Encoding the decoded entry must give back the same eight bytes.
  EXPECT_EQ(std::memcmp(raw, back, 8), 0);
}

TEST(WordList, LeavesOutPossessivesFoldsAccentsAndNamesWhatCannotBeStored) {
  // true marks the main list. apple's is a dropped possessive, Apple repeats APPLE, Bogotá and
  // naïve are folded, the comment and blank lines are skipped, and pear is trimmed of its spaces
  // and CR. R2D2, 'twas and the word with the euro sign cannot be stored.
  WordList l = readWordList(
      "apple\napple's\nApple\nBogot\xC3\xA1\nI'm\n# a comment\n\n  pear  \r\nR2D2\n'twas\nna\xC3\xAFve\n\xE2\x82\xAC"
      "uro\n",
      true);
  EXPECT_EQ(l.words, (std::vector<std::string>{"APPLE", "BOGOTA", "I'M", "PEAR", "NAIVE"}));
  EXPECT_EQ(l.possessivesLeftOut, 1);
  EXPECT_EQ(l.accentsFolded, 2);
  EXPECT_EQ(l.duplicates, 1);
  ASSERT_EQ(l.problems.size(), 3u);
  EXPECT_NE(l.problems[0].find("R2D2"), std::string::npos);
  EXPECT_NE(l.problems[1].find("'twas"), std::string::npos);
  // The problems keep input order and quote each word as it was written.
  EXPECT_NE(l.problems[2].find("uro"), std::string::npos);
  // The RAM list keeps a word with 's: only the main list leaves them out.
  EXPECT_EQ(readWordList("o'clock\nit's\n", false).words, (std::vector<std::string>{"O'CLOCK", "IT'S"}));
}

TEST(MainDictionary, BuildsAndFindsEveryWord) {
  std::vector<std::string> words = {"ROBERT", "RUPERT", "RUBRIC", "APPLE", "A", "THEN", "DON'T", "SPELLING"};
  std::vector<std::string> problems;
  std::vector<uint8_t> file = buildMainDictionary(words, problems);
  ASSERT_TRUE(problems.empty());
  MainImage image(file.data(), file.size());
  ASSERT_TRUE(image.valid());
  for (const std::string& w : words) EXPECT_EQ(image.lookup(w), MainLookup::kFound) << w;
  // ROBERT, RUPERT and RUBRIC share R16 and sit in one block, in order.
  const MainIndexEntry& e = image.index()[846];
  EXPECT_EQ(e.count, 3);
  EXPECT_EQ(std::string(file.begin() + e.offset, file.begin() + e.offset + e.length),
            packWord("ROBERT") + " " + packWord("RUBRIC") + " " + packWord("RUPERT"));

  EXPECT_EQ(image.lookup("ROBART"), MainLookup::kNotFound);
  EXPECT_EQ(image.lastBucket(), e) << "the entry of the failed lookup is kept";
  EXPECT_EQ(image.lookup("ROBERT"), MainLookup::kFound);
  EXPECT_EQ(image.lastBucket(), MainIndexEntry{});
  // ZEBRA's entry, Z16, exists but holds no words, so the result is kNoEntry rather than
  // kNotFound.
  EXPECT_EQ(image.lookup("ZEBRA"), MainLookup::kNoEntry);
  EXPECT_EQ(image.lastBucket(), MainIndexEntry{}) << "an entry without words leaves it clear";
  EXPECT_EQ(image.lookup("RUPER"), MainLookup::kNotFound) << "a prefix of a stored word";
}

TEST(MainDictionary, ABlockOverItsLimitNamesEveryWordAndBuildsNothing) {
  // Words of S000 (S and vowels only): enough of them to overflow one block.
  std::vector<std::string> words;
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b)
      for (char c = 'A'; c <= 'Z'; ++c) {
        // Every letter drawn here is one that gets no Soundex digit, so each of the 17576 words
        // codes as S000 and lands in a single block.
        std::string w = std::string("S") + "AEIOUYHW"[a % 8] + "AEIOUYHW"[b % 8] + "AEIOUYHW"[c % 8] + "AEIOU"[a % 5] +
                        "AEIOU"[b % 5] + "AEIOU"[c % 5];
        words.push_back(w);
      }
  words.push_back("ROBERT");
  std::vector<std::string> problems;
  // One overflowing block makes the build return an empty file.
  EXPECT_TRUE(buildMainDictionary(words, problems).empty());
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("S00"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("more than 6141"), std::string::npos) << problems[0];
  // ROBERT sits in a block that is within its limit, so no problem line may name it.
  for (const std::string& p : problems) EXPECT_EQ(p.find("ROBERT"), std::string::npos) << "only the block's words";
}

TEST(MainDictionary, CorruptFilesReadNothingOutsideTheirBytes) {
  std::vector<std::string> problems;
  std::vector<uint8_t> good = buildMainDictionary({"ROBERT", "APPLE"}, problems);
  const int k = indexNumber("ROBERT");
  // The lambda overwrites entry k in a copy of the good file, so each case damages only ROBERT's
  // entry.
  auto withEntry = [&](MainIndexEntry e) {
    std::vector<uint8_t> f = good;
    // Entries sit at the start of the file, kIndexEntrySize bytes each, in order of index number.
    encodeEntry(e, f.data() + k * kIndexEntrySize);
    return f;
  };
  MainIndexEntry e = decodeEntry(good.data() + k * kIndexEntrySize);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    MainLookup result;
  } cases[] = {
      {"offset past the end", withEntry({static_cast<uint32_t>(good.size() + 10), e.length, 1}),
       MainLookup::kReadError},
      {"block running past the end", withEntry({e.offset, static_cast<uint16_t>(e.length + 5), 1}),
       MainLookup::kReadError},
      {"block longer than the buffer allows", withEntry({e.offset, 6142, 1}), MainLookup::kReadError},
      {"negative count", withEntry({e.offset, e.length, -5}), MainLookup::kNoEntry},
      {"file cut inside the blocks", std::vector<uint8_t>(good.begin(), good.end() - 3), MainLookup::kReadError},
  };
  for (Case& c : cases) {
    MainImage image(c.file.data(), c.file.size());
    EXPECT_EQ(image.lookup("ROBERT"), c.result) << c.name;
  }
  std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
  // A 100-byte file cannot hold the whole index, so the image is rejected before any lookup.
  EXPECT_FALSE(MainImage(cut.data(), cut.size()).valid()) << "an index cut short";
}

TEST(WordListDictionary, OneLineAWordAndAtMost30720Bytes) {
  std::vector<std::string> problems;
  // Each word takes one line: a space, the word, a space, then CR LF.
  EXPECT_EQ(buildWordListDictionary({"EMAIL", "LOGIN"}, problems),
            (std::vector<uint8_t>{' ', 'E', 'M', 'A', 'I', 'L', ' ', '\r', '\n', ' ', 'L', 'O', 'G', 'I', 'N', ' ',
                                  '\r', '\n'}));
  EXPECT_TRUE(problems.empty());
  // 3072 entries of 10 bytes fill the file exactly; one more does not fit.
  std::vector<std::string> words;
  // Each word has six letters, so its line is 1 + 6 + 1 + 2 = 10 bytes.
  for (int i = 0; i < 3072; ++i) words.push_back(std::string("WORD") + static_cast<char>('A' + i % 26) +
                                                 static_cast<char>('A' + i / 26 % 26));
  EXPECT_EQ(buildWordListDictionary(words, problems).size(), 30720u);
  EXPECT_TRUE(problems.empty());
  words.push_back("MORE");
  // MORE adds 8 bytes, for 30728 in all, which is over the limit, so nothing is built and one
  // problem is reported.
  EXPECT_TRUE(buildWordListDictionary(words, problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("more than 30720"), std::string::npos);
}

}  // namespace
}  // namespace brimol::test
