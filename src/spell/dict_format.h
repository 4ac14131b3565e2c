// The dictionary file formats and the word codes they rest on, shared by the
// editor and the dictionary build tool.  Nothing here touches the editor or
// a file: every reader works over a byte buffer, so the same code serves the
// spelling check, the tool's check mode and fuzzing.
//
// BRIMAIN.DIC: an index of 1274 eight-byte entries, one for each Soundex
// prefix (a letter and two digits), then the word blocks: the words of one
// entry in packed form, separated by single spaces.
// BRIRAM.DIC and BRIAUX.DIC: plain text, one " WORD \r\n" line a word, at
// most 30720 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace brimol::dict {

constexpr int kIndexEntries = 1274;  // 26 letters x 7 x 7 digit pairs
constexpr int kIndexEntrySize = 8;
constexpr int kIndexBytes = kIndexEntries * kIndexEntrySize;  // 10192
// A block, with a space before it and two after it, fits the block buffer.
constexpr int kBlockBufferSize = 6144;
constexpr int kMaxBlockLength = kBlockBufferSize - 3;  // 6141
// The RAM and auxiliary dictionaries are read whole into buffers this big.
constexpr int kWordListSize = 30720;
// The longest word the check looks up.
constexpr int kMaxCheckedWord = 32;

struct MainIndexEntry {
  uint32_t offset = 0;  // of the block in the file
  uint16_t length = 0;  // of the block in bytes
  int16_t count = 0;    // words in the block; 0 or less: none
  bool operator==(const MainIndexEntry&) const = default;
};

MainIndexEntry decodeEntry(const uint8_t* p);
void encodeEntry(const MainIndexEntry& e, uint8_t* p);

using MainIndex = std::array<MainIndexEntry, kIndexEntries>;
// Reads the index from the first 10192 bytes; false when there are fewer.
bool parseMainIndex(const uint8_t* data, std::size_t size, MainIndex& out);

// ASCII upper case of a word (other bytes unchanged).
std::string upperWord(std::string_view w);

// The 16-bit word hash of the common-word table: rotate left by 3, XOR the
// character, for each character.
uint16_t wordHash(std::string_view upper);
constexpr int kCommonBuckets = 212;
inline int commonBucket(std::string_view upper) { return wordHash(upper) % kCommonBuckets; }

// The Soundex code of an upper-case word: its first character and three
// digits.
std::string soundex(std::string_view upper);
// The index entry of an upper-case word, or -1 when its first character is
// not a letter A-Z.
int indexNumber(std::string_view upper);

// The packed form: three- and two-letter groups replaced by codes 128-254.
std::string packWord(std::string_view upper);
std::string unpackWord(std::string_view packed);

// The whole-word search: is `word` followed by a space found in the first
// `size` bytes of buf at a position whose preceding byte is a space?
bool wholeWordSearch(const uint8_t* buf, std::size_t size, std::string_view word);

// The whole-word search of a RAM or auxiliary dictionary, answered from the
// set of the words that stand between two spaces in its buffer: the same
// answers as wholeWordSearch over the buffer, at a cost that does not grow
// with the dictionary.  The set refers into the buffer, which must stay
// where it is.
class WordListIndex {
 public:
  void rebuild(const uint8_t* buf, std::size_t size);
  // After bytes were appended to the buffer (size grew from oldSize).
  void extend(const uint8_t* buf, std::size_t oldSize, std::size_t newSize);
  bool contains(std::string_view word) const { return !word.empty() && words_.count(word) != 0; }
  void clear() { words_.clear(); }

 private:
  void scan(const uint8_t* buf, std::size_t from, std::size_t size);
  std::unordered_set<std::string_view> words_;
};

// --- the main dictionary lookup ---------------------------------------------

enum class MainLookup {
  kFound,
  kNotFound,   // the entry's block does not hold the word
  kNoEntry,    // no index entry, or an entry without words
  kReadError,  // the block could not be read whole, or is longer than the buffer allows
};

// Looks an upper-case word up in the main dictionary.  readBlock(offset,
// length, dst) must fill dst with length bytes from that file offset and
// return false when it cannot.  The block buffer (kBlockBufferSize bytes)
// afterwards holds the entry's block from its second byte on, with spaces
// around it; lastBucket receives the entry when the word was not found in
// it and is cleared otherwise.
template <typename ReadBlock>
MainLookup lookupMain(const MainIndex& index, std::string_view upper, uint8_t* blockBuffer, ReadBlock&& readBlock,
                      MainIndexEntry& lastBucket) {
  int k = indexNumber(upper);
  if (k < 0 || index[static_cast<std::size_t>(k)].count <= 0) {
    lastBucket = {};
    return MainLookup::kNoEntry;
  }
  const MainIndexEntry& e = index[static_cast<std::size_t>(k)];
  if (e.length > kMaxBlockLength) {
    lastBucket = {};
    return MainLookup::kReadError;
  }
  // Only the part the search looks at needs the surrounding spaces.
  std::memset(blockBuffer, ' ', static_cast<std::size_t>(e.length) + 3);
  if (!readBlock(e.offset, e.length, blockBuffer + 1)) {
    lastBucket = {};
    return MainLookup::kReadError;
  }
  std::string packed = packWord(upper);
  if (wholeWordSearch(blockBuffer, static_cast<std::size_t>(e.length) + 3, packed)) {
    lastBucket = {};
    return MainLookup::kFound;
  }
  lastBucket = e;
  return MainLookup::kNotFound;
}

// The words of a block as the suggestion list reads them: `count` times, skip
// spaces, take the characters up to the next space or the block's end.  The
// block lies at blockBuffer[1 .. length].  Words past the end come out empty.
class BlockWords {
 public:
  BlockWords(const uint8_t* blockBuffer, int length) : buf_(blockBuffer), length_(length) {}
  std::string_view next();

 private:
  const uint8_t* buf_;
  int length_;
  int pos_ = 1;
};

// --- building the files (the dictionary tool) ---------------------------------

// A word list read for a dictionary: the words in upper case, each once, and
// what was done to the input on the way.
struct WordList {
  std::vector<std::string> words;
  // The words that no dictionary can hold, each with the reason.
  std::vector<std::string> problems;
  long possessivesLeftOut = 0;
  long accentsFolded = 0;
  long duplicates = 0;
};

// Reads a UTF-8 word list, one word a line.  Possessives (a final 's) are
// left out; accented Latin letters become their plain letters; the words are
// upper-cased.  A word that still holds a character other than A-Z and the
// apostrophe, or starts with an apostrophe, is a problem.
WordList readWordList(std::string_view text, bool leaveOutPossessives);

// Builds BRIMAIN.DIC from upper-case words.  A block that outgrows its limit
// is a problem: each of its words is named in `problems` and the result is
// empty.
std::vector<uint8_t> buildMainDictionary(const std::vector<std::string>& words, std::vector<std::string>& problems);

// Builds a RAM or auxiliary dictionary from upper-case words; a list that
// does not fit its 30720 bytes is a problem.
std::vector<uint8_t> buildWordListDictionary(const std::vector<std::string>& words,
                                             std::vector<std::string>& problems);

// --- reading a whole file back --------------------------------------------------

// A main dictionary held whole in memory (the tool's check mode, fuzzing).
class MainImage {
 public:
  MainImage(const uint8_t* data, std::size_t size);
  bool valid() const { return valid_; }
  MainLookup lookup(std::string_view upper);
  const MainIndex& index() const { return index_; }
  const uint8_t* blockBuffer() const { return block_.data(); }
  const MainIndexEntry& lastBucket() const { return lastBucket_; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  bool valid_ = false;
  MainIndex index_{};
  MainIndexEntry lastBucket_{};
  std::array<uint8_t, kBlockBufferSize> block_{};
};

}  // namespace brimol::dict
