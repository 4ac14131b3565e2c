/*
 * Implements the shared dictionary codes: packed three- and two-letter groups, the Soundex-based
 * index number, little-endian index entries and the space-bounded whole-word search. Building runs
 * readWordList into buildMainDictionary or buildWordListDictionary. Reading back, MainImage parses
 * the index once, and each lookup hands lookupMain a bounds-checked reader into its own block
 * buffer, which keeps the block and last bucket for suggestions. WordListIndex holds string_views
 * into the caller's buffer: rebuild starts over, and extend follows appends. The packing tables
 * are built once, on the first packWord call.
 */
#include "spell/dict_format.h"

#include <algorithm>
#include <set>

namespace brimol::dict {

namespace {

// The three-letter groups (codes 128-169) and the two-letter groups (codes
// 170-254) of the packed form, in code order.
constexpr const char* kGroups3[] = {"AIN", "ALL", "AND", "ARE", "ATE", "ATI", "AVE", "CON", "ECT", "ENT", "ERE",
                                    "ERS", "ESS", "EST", "EVE", "FOR", "GHT", "HAT", "HER", "HIS", "ILL", "ING",
                                    "ION", "ITH", "IVE", "MAN", "NCE", "ONE", "ONS", "PER", "REA", "RED", "RES",
                                    "TED", "TER", "THA", "THE", "THI", "TIO", "UND", "VER", "WIT"};
constexpr const char* kGroups2[] = {"AC", "AI", "AL", "AM", "AN", "AR", "AS", "AT", "BE", "BL", "CA", "CE", "CH",
                                    "CI", "CO", "CT", "DA", "DE", "DI", "EA", "EC", "EE", "EL", "EN", "ER", "ES",
                                    "ET", "FI", "FO", "HA", "HE", "HI", "HO", "IC", "IL", "IN", "IO", "IS", "IT",
                                    "LA", "LE", "LI", "LL", "LO", "LY", "MA", "ME", "MO", "NC", "ND", "NE", "NO",
                                    "NT", "OF", "OM", "ON", "OR", "OU", "PA", "PE", "PR", "RA", "RE", "RI", "RO",
                                    "SE", "SI", "ST", "SU", "TA", "TE", "TH", "TI", "TO", "TR", "TU", "UN", "UR",
                                    "US", "UT", "VE", "WA", "WE", "WH", "WI"};
// 128 + 42 = 170, so the two code ranges meet without a gap; 170 + 85 = 255, so byte 255 is no
// group code and unpackWord drops it.
constexpr int kFirst3 = 128;
constexpr int kFirst2 = 170;
static_assert(std::size(kGroups3) == 42 && std::size(kGroups2) == 85);

// Lookup tables for packing: the code of each group of letters A-Z (0 = not
// a group).  No group holds anything but letters.
struct PackTables {
  uint8_t two[26][26] = {};
  // 17576 bytes, so the tables live in one function-local static rather than being built for each
  // word.
  uint8_t three[26][26][26] = {};
  PackTables() {
    // The counts 85 and 42 are the table sizes that the static_assert above pins down.
    for (int i = 0; i < 85; ++i) {
      const char* g = kGroups2[i];
      two[g[0] - 'A'][g[1] - 'A'] = static_cast<uint8_t>(kFirst2 + i);
    }
    for (int i = 0; i < 42; ++i) {
      const char* g = kGroups3[i];
      three[g[0] - 'A'][g[1] - 'A'][g[2] - 'A'] = static_cast<uint8_t>(kFirst3 + i);
    }
  }
};

const PackTables& packTables() {
  // Built on the first call; C++ makes this initialization happen once, even across threads.
  static const PackTables tables;
  return tables;
}

inline bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Soundex digits of A-Z.
constexpr char kSoundexDigit[27] = "01230120022455012623010202";

}  // namespace

// Little-endian: bytes 0-3 offset, 4-5 length, 6-7 count. The count is read unsigned and then
// cast, so FF FF gives -1, which lookupMain treats as an entry without words.
MainIndexEntry decodeEntry(const uint8_t* p) {
  MainIndexEntry e;
  e.offset = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
             static_cast<uint32_t>(p[3]) << 24;
  e.length = static_cast<uint16_t>(p[4] | p[5] << 8);
  e.count = static_cast<int16_t>(static_cast<uint16_t>(p[6] | p[7] << 8));
  return e;
}

void encodeEntry(const MainIndexEntry& e, uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(e.offset >> (8 * i));
  p[4] = static_cast<uint8_t>(e.length);
  p[5] = static_cast<uint8_t>(e.length >> 8);
  uint16_t c = static_cast<uint16_t>(e.count);
  p[6] = static_cast<uint8_t>(c);
  p[7] = static_cast<uint8_t>(c >> 8);
}

// Only the index is read; block offsets are not checked against size here but by the reader handed
// to lookupMain.
bool parseMainIndex(const uint8_t* data, std::size_t size, MainIndex& out) {
  if (size < static_cast<std::size_t>(kIndexBytes)) return false;
  for (int k = 0; k < kIndexEntries; ++k) out[static_cast<std::size_t>(k)] = decodeEntry(data + k * kIndexEntrySize);
  return true;
}

// Bytes 128 and above pass unchanged, so accented letters must be folded first, as readWordList
// does.
std::string upperWord(std::string_view w) {
  std::string s(w);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Example "AB": h = 0x41 after A; rotating gives 0x208, XOR 0x42 gives 0x24A = 586, and
// commonBucket is 586 % 212 = 162.
uint16_t wordHash(std::string_view upper) {
  uint16_t h = 0;
  for (unsigned char c : upper) {
    h = static_cast<uint16_t>(h << 3 | h >> 13);
    h ^= c;
  }
  return h;
}

// Letters with digit 0 are dropped without resetting last, so equal digits around a vowel
// collapse: "PEPPER" gives P, then 1, skips the second P, then 6, giving "P160". "ROBERT" gives
// "R163".
std::string soundex(std::string_view upper) {
  std::string code;
  if (upper.empty()) return code;
  code += upper[0];
  char last = 0;  // the last digit kept; the first character suppresses none
  for (std::size_t i = 1; i < upper.size() && code.size() < 4; ++i) {
    char c = upper[i];
    if (c < 'A' || c > 'Z') continue;
    char d = kSoundexDigit[c - 'A'];
    if (d == '0' || d == last) continue;
    code += d;
    last = d;
  }
  code.resize(4, '0');
  return code;
}

// First letter times 49 plus two base-7 digits (0 when missing). "ROBERT": R = 17, digits 1 and 6,
// so 833 + 7 + 6 = 846. The largest is Z with 6 and 6: 1225 + 42 + 6 = 1273, the last entry.
int indexNumber(std::string_view upper) {
  if (upper.empty() || upper[0] < 'A' || upper[0] > 'Z') return -1;
  // The first two digits of the Soundex code, as soundex() finds them.
  int digits[2] = {0, 0};
  int n = 0;
  char last = 0;
  for (std::size_t i = 1; i < upper.size() && n < 2; ++i) {
    char c = upper[i];
    if (c < 'A' || c > 'Z') continue;
    char d = kSoundexDigit[c - 'A'];
    if (d == '0' || d == last) continue;
    digits[n++] = d - '0';
    last = d;
  }
  return (upper[0] - 'A') * 49 + digits[0] * 7 + digits[1];
}

// Greedy from the left: at each position a three-letter group wins over a two-letter one, and
// otherwise the byte is copied. "THERE" gives THE (164), then RE (232). Stored and looked-up words
// go through this same function, so their packed forms agree.
std::string packWord(std::string_view w) {
  const PackTables& t = packTables();
  std::string out;
  out.reserve(w.size());
  std::size_t n = w.size(), i = 0;
  while (i + 1 < n) {
    char a = w[i], b = w[i + 1];
    if (isLetter(a) && isLetter(b)) {
      if (i + 2 < n && isLetter(w[i + 2])) {
        if (uint8_t code = t.three[a - 'A'][b - 'A'][w[i + 2] - 'A']) {
          out += static_cast<char>(code);
          i += 3;
          continue;
        }
      }
      if (uint8_t code = t.two[a - 'A'][b - 'A']) {
        out += static_cast<char>(code);
        i += 2;
        continue;
      }
    }
    out += a;
    ++i;
  }
  // The loop stops one short when no group took the last byte.
  if (i < n) out += w[i];
  return out;
}

// Inverts packWord for words of A-Z and the apostrophe, whose bytes all lie below 128.
std::string unpackWord(std::string_view packed) {
  std::string out;
  out.reserve(packed.size() * 2);
  for (unsigned char c : packed) {
    if (c < kFirst3) out += static_cast<char>(c);
    else if (c < kFirst2) out += kGroups3[c - kFirst3];
    else if (c < 255) out += kGroups2[c - kFirst2];
  }
  return out;
}

bool wholeWordSearch(const uint8_t* buf, std::size_t size, std::string_view word) {
  // " word " anywhere in the buffer is the word preceded by a space and
  // followed by one; glibc's memmem finds it fast.
  std::size_t plen = word.size() + 2;
  // A match needs the space before the word, so the buffer must begin with a space; lookupMain
  // pads its block for this.
  if (word.empty() || size < plen) return false;
  char stackPattern[96];
  std::string heapPattern;
  char* pattern = stackPattern;
  // Words up to 94 bytes use the stack array; longer ones use the string.
  if (plen > sizeof stackPattern) {
    heapPattern.resize(plen);
    pattern = heapPattern.data();
  }
  pattern[0] = ' ';
  std::memcpy(pattern + 1, word.data(), word.size());
  pattern[plen - 1] = ' ';
  return ::memmem(buf, size, pattern, plen) != nullptr;
}

// Records every run of non-space bytes with a space on both sides. In " CAT \r\n DOG " that is
// "CAT", "\r\n" and "DOG", since the memmem search would match " \r\n " too. A run that ends the
// buffer has no closing space and is left out. Each closing space also opens the next run.
void WordListIndex::scan(const uint8_t* buf, std::size_t from, std::size_t size) {
  std::size_t i = from;
  while (i < size) {
    if (buf[i] != ' ') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < size && buf[j] != ' ') ++j;
    if (j < size && j > i + 1) words_.emplace(reinterpret_cast<const char*>(buf + i + 1), j - i - 1);
    i = j;
  }
}

void WordListIndex::rebuild(const uint8_t* buf, std::size_t size) {
  words_.clear();
  scan(buf, 0, size);
}

void WordListIndex::extend(const uint8_t* buf, std::size_t oldSize, std::size_t newSize) {
  // A word at the old end may only now be followed by a space: look again
  // from the last space before the old end.
  std::size_t from = oldSize;
  while (from > 0 && buf[from - 1] != ' ') --from;
  // Example: the old buffer " CAT" (size 4) walks back to from = 1 and scans from 0, so "CAT" is
  // recorded once a space follows. Words found again are harmless in the set.
  scan(buf, from > 0 ? from - 1 : 0, newSize);
}

// pos_ starts at 1 and may reach length_, the block's last byte; once past the end, start equals
// pos_ and the view is empty.
std::string_view BlockWords::next() {
  while (pos_ <= length_ && buf_[pos_] == ' ') ++pos_;
  int start = pos_;
  while (pos_ <= length_ && buf_[pos_] != ' ') ++pos_;
  return {reinterpret_cast<const char*>(buf_ + start), static_cast<std::size_t>(pos_ - start)};
}

// --- building -------------------------------------------------------------------

namespace {

// The plain letters of the accented Latin-1 letters U+00C0..U+00FF ("" for
// the two signs among them that are no letters).
constexpr const char* kLatin1Plain[64] = {
    "A", "A", "A", "A",  "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O",  "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",
    "a", "a", "a", "a",  "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o",  "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

// Decodes one UTF-8 character at s[i]; false for a malformed sequence.
bool decodeUtf8(std::string_view s, std::size_t& i, char32_t& u) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    u = c;
    ++i;
    return true;
  }
  // The lead byte gives the number of continuation bytes: 110xxxxx gives 1, 1110xxxx gives 2,
  // 11110xxx gives 3. A lone continuation byte or 11111xxx gives 0 and is refused.
  std::size_t n = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
  if (n == 0 || i + n >= s.size()) return false;
  // The mask keeps the lead byte's payload bits. "é" is C3 A9: 0x03, then 0x03 << 6 | 0x29 = 0xE9,
  // which folds to "e" and then to E.
  u = c & (0x3F >> n);
  for (std::size_t k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return false;
    u = u << 6 | (d & 0x3F);
  }
  i += n + 1;
  return true;
}

}  // namespace

WordList readWordList(std::string_view text, bool leaveOutPossessives) {
  WordList out;
  std::set<std::string> seen;
  std::size_t pos = 0;
  long lineNo = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string where = "line " + std::to_string(lineNo) + ": \"" + std::string(line) + "\": ";
    // The possessive test runs on the raw line, before folding and upper-casing, so it accepts 's
    // and 'S alike.
    if (leaveOutPossessives && line.size() > 2 && line[line.size() - 2] == '\'' &&
        (line.back() == 's' || line.back() == 'S')) {
      ++out.possessivesLeftOut;
      continue;
    }
    std::string word;
    bool folded = false, bad = false;
    for (std::size_t i = 0; i < line.size() && !bad;) {
      char32_t u;
      if (!decodeUtf8(line, i, u)) {
        out.problems.push_back(where + "not valid UTF-8");
        bad = true;
      } else if (u < 0x80) {
        word += static_cast<char>(u);
      } else if (u >= 0xC0 && u <= 0xFF && kLatin1Plain[u - 0xC0][0] != '\0') {
        word += kLatin1Plain[u - 0xC0];
        folded = true;
      } else {
        out.problems.push_back(where + "a character the dictionary cannot hold");
        bad = true;
      }
    }
    if (bad) continue;
    word = upperWord(word);
    // The word is never empty here: the line was not empty, and each accepted character adds at
    // least one byte.
    if (word.front() == '\'') {
      out.problems.push_back(where + "a word that begins with an apostrophe has no index entry");
      continue;
    }
    if (!std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '\''; })) {
      out.problems.push_back(where + "only the letters A-Z and the apostrophe can be stored");
      continue;
    }
    // Counted before the duplicate test, so a folded duplicate is counted in both.
    if (folded) ++out.accentsFolded;
    // Duplicates are found after upper-casing: "cat" and "CAT" are one word, kept where it first
    // appeared.
    if (!seen.insert(word).second) {
      ++out.duplicates;
      continue;
    }
    out.words.push_back(std::move(word));
  }
  return out;
}

// Each set sorts and de-duplicates an entry's words. Blocks follow the index in entry order. An
// empty entry keeps length 0 and count 0 with the offset of the following data.
std::vector<uint8_t> buildMainDictionary(const std::vector<std::string>& words, std::vector<std::string>& problems) {
  // Each entry's words in alphabetical order, each once.
  std::vector<std::set<std::string>> entries(kIndexEntries);
  std::size_t before = problems.size();
  for (const std::string& w : words) {
    int k = indexNumber(w);
    bool storable = k >= 0 && std::all_of(w.begin(), w.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '\''; });
    if (!storable) {
      problems.push_back("\"" + w + "\": only words of the letters A-Z and the apostrophe, starting with a letter");
      continue;
    }
    entries[static_cast<std::size_t>(k)].insert(w);
  }
  std::vector<uint8_t> file(kIndexBytes, 0);
  for (int k = 0; k < kIndexEntries; ++k) {
    const auto& set = entries[static_cast<std::size_t>(k)];
    std::string block;
    for (const std::string& w : set) {
      if (!block.empty()) block += ' ';
      block += packWord(w);
    }
    MainIndexEntry e;
    e.offset = static_cast<uint32_t>(file.size());
    if (block.size() > static_cast<std::size_t>(kMaxBlockLength) || set.size() > 32767) {
      // Names the entry as its Soundex prefix: k = 846 gives 'A' + 17 = R, 120 % 7 = 1 and 846 % 7
      // = 6, so "R16".
      std::string code = std::string(1, static_cast<char>('A' + k / 49)) + static_cast<char>('0' + k / 7 % 7) +
                         static_cast<char>('0' + k % 7);
      for (const std::string& w : set)
        problems.push_back("\"" + w + "\": the block of " + code + " would be " + std::to_string(block.size()) +
                           " bytes, more than " + std::to_string(kMaxBlockLength));
      // The oversized entry is left all zeros in the index and its block is not written.
      continue;
    }
    e.length = static_cast<uint16_t>(block.size());
    e.count = static_cast<int16_t>(set.size());
    encodeEntry(e, file.data() + k * kIndexEntrySize);
    file.insert(file.end(), block.begin(), block.end());
  }
  // Only problems added here empty the result; problems the caller passed in do not.
  if (problems.size() != before) return {};
  return file;
}

std::vector<uint8_t> buildWordListDictionary(const std::vector<std::string>& words,
                                             std::vector<std::string>& problems) {
  std::vector<uint8_t> file;
  for (const std::string& w : words) {
    bool storable = !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c > ' ' && c != 127; });
    if (!storable) {
      problems.push_back("\"" + w + "\": a word of blanks or control characters");
      continue;
    }
    // Each word takes its length plus 4 bytes, so 1000 six-letter words make 10000 bytes. The
    // limit is tested on the finished file.
    file.push_back(' ');
    file.insert(file.end(), w.begin(), w.end());
    file.push_back(' ');
    file.push_back('\r');
    file.push_back('\n');
  }
  if (file.size() > static_cast<std::size_t>(kWordListSize)) {
    problems.push_back("the list takes " + std::to_string(file.size()) + " bytes, more than " +
                       std::to_string(kWordListSize));
    return {};
  }
  return file;
}

// --- reading back ---------------------------------------------------------------------

MainImage::MainImage(const uint8_t* data, std::size_t size) : data_(data), size_(size) {
  // The data is not copied: the buffer must outlive the image, since lookups read blocks from it.
  valid_ = parseMainIndex(data, size, index_);
}

MainLookup MainImage::lookup(std::string_view upper) {
  if (!valid_) return MainLookup::kReadError;
  auto read = [this](uint32_t offset, uint16_t length, uint8_t* dst) {
    // Written as size_ - offset, after offset <= size_ is known, so that offset + length cannot
    // overflow.
    if (offset > size_ || size_ - offset < length) return false;
    std::memcpy(dst, data_ + offset, length);
    return true;
  };
  // Afterwards block_ holds the entry's block and lastBucket_ the entry on kNotFound;
  // buildBestList reads both from here.
  return lookupMain(index_, upper, block_.data(), read, lastBucket_);
}

}  // namespace brimol::dict
