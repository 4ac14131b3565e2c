#include "search/scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/line_store.h"

namespace brimol {

namespace {

// Small letters to capitals, every other byte to itself.
constexpr std::array<uint8_t, 256> makeFoldTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return t;
}
constexpr std::array<uint8_t, 256> kFold = makeFoldTable();

// How common a byte is in ordinary text, roughly: the scan skips to the
// pattern's least common byte, so that it stops as seldom as possible on a
// byte that does not begin a match.  Only the speed depends on this.
int commonness(uint8_t c) {
  static constexpr char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";  // most common first
  if (c == ' ') return 1000;
  if (c >= 'a' && c <= 'z') return 900 - static_cast<int>(std::strchr(kLetters, c) - kLetters) * 30;
  if (c >= 'A' && c <= 'Z') return 300 - static_cast<int>(std::strchr(kLetters, c + 32) - kLetters) * 10;
  if (c == '.' || c == ',') return 400;
  if (c >= '0' && c <= '9') return 250;
  if (c < 32) return c == 9 ? 200 : 10;
  if (c >= 128) return 20;
  return 100;
}

}  // namespace

SearchPattern::SearchPattern(std::string_view pattern, SearchOptions options) : options_(options) {
  length_ = static_cast<int>(std::min<std::size_t>(pattern.size(), sizeof pattern_));
  int best = 1 << 30;
  for (int i = 0; i < length_; ++i) {
    uint8_t c = static_cast<uint8_t>(pattern[static_cast<std::size_t>(i)]);
    if (options_.ignoreCase) c = kFold[c];
    pattern_[i] = c;
    // Under ignore case a capital stands for both cases: rate it as the
    // small letter.
    int rate = commonness(options_.ignoreCase ? static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c) : c);
    if (rate < best) {
      best = rate;
      skipAt_ = i;
    }
  }
  skipByte_ = pattern_[skipAt_];
}

const uint8_t* SearchPattern::view(const LineRecord& line, int from, int to) const {
  if (!options_.ignoreCase) return line.text;
  for (int i = from; i <= to; ++i) scratch_[i] = kFold[line.text[i]];
  return scratch_;
}

bool SearchPattern::matchesAt(const uint8_t* text, int cap, int p) const {
  if (std::memcmp(text + p, pattern_, static_cast<std::size_t>(length_)) != 0) return false;
  if (!options_.wholeWord) return true;
  // The start and the end of the line count as separators.
  if (p > 1 && isSearchWordChar(text[p - 1])) return false;
  const int after = p + length_;
  return after > cap || !isSearchWordChar(text[after]);
}

int SearchPattern::findInLine(const LineRecord& line, int from) const {
  const int cap = line.capacity;
  if (length_ == 0 || length_ > cap) return 0;
  if (from < 1) from = 1;
  const int lastStart = cap - length_ + 1;
  if (from > lastStart) return 0;
  const uint8_t* text = view(line, std::max(1, from - 1), cap);
  // Candidate matches start at from..lastStart; the scan looks for their
  // byte at skipAt_, which comes in the order of the starts.
  int lo = from + skipAt_;
  const int hi = lastStart + skipAt_;
  while (lo <= hi) {
    const void* hit = std::memchr(text + lo, skipByte_, static_cast<std::size_t>(hi - lo + 1));
    if (!hit) return 0;
    const int q = static_cast<int>(static_cast<const uint8_t*>(hit) - text);
    const int p = q - skipAt_;
    if (matchesAt(text, cap, p)) return p;
    lo = q + 1;
  }
  return 0;
}

int SearchPattern::findInLineBackward(const LineRecord& line, int upTo) const {
  const int cap = line.capacity;
  if (upTo > cap) upTo = cap;
  if (length_ == 0 || upTo < length_) return 0;
  const int lastStart = upTo - length_ + 1;
  const uint8_t* text = view(line, 1, std::min(cap, upTo + 1));
  const int lo = 1 + skipAt_;
  int hi = lastStart + skipAt_;
  while (hi >= lo) {
    const void* hit = memrchr(text + lo, skipByte_, static_cast<std::size_t>(hi - lo + 1));
    if (!hit) return 0;
    const int q = static_cast<int>(static_cast<const uint8_t*>(hit) - text);
    const int p = q - skipAt_;
    if (matchesAt(text, cap, p)) return p;
    hi = q - 1;
  }
  return 0;
}

LineRecord* searchForward(LineRecord* start, std::string_view pattern, int& col, SearchOptions options) {
  if (pattern.empty() || pattern.size() > static_cast<std::size_t>(LineStore::kMaxColumn)) return nullptr;
  const SearchPattern sp(pattern, options);
  int from = col;
  for (LineRecord* line = start; line; line = line->next, from = 1) {
    if (int p = sp.findInLine(*line, from)) {
      col = p;
      return line;
    }
  }
  return nullptr;
}

LineRecord* searchBackward(LineRecord* start, std::string_view pattern, int& col, SearchOptions options) {
  if (pattern.empty() || pattern.size() > static_cast<std::size_t>(LineStore::kMaxColumn)) return nullptr;
  const SearchPattern sp(pattern, options);
  int upTo = col;
  for (LineRecord* line = start; line; line = line->prev, upTo = LineStore::kMaxColumn) {
    if (int p = sp.findInLineBackward(*line, upTo)) {
      col = p;
      return line;
    }
  }
  return nullptr;
}

}  // namespace brimol
