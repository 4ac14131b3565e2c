#include "search/scan.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first position in lo..hi of text holding c, or 0.  A line's buffer
// is capacity + 1 bytes, a multiple of 16 (the scratch copy has room for
// the largest), so it is read in whole blocks of 16 from its start: there is
// no call per line and no work to align.
int firstHit(const uint8_t* text, int lo, int hi, uint8_t c, int size) {
#if defined(__SSE2__)
  const __m128i want = _mm_set1_epi8(static_cast<char>(c));
  int block = lo & ~15;
  for (; block <= hi && block + 16 <= size; block += 16) {
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block)), want)));
    if (block < lo) mask &= ~0u << (lo - block);
    if (mask) {
      const int q = block + __builtin_ctz(mask);
      return q <= hi ? q : 0;
    }
  }
  lo = std::max(lo, block);
#endif
  if (lo > hi) return 0;
  const void* hit = std::memchr(text + lo, c, static_cast<std::size_t>(hi - lo + 1));
  return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - text) : 0;
}

// The last position in lo..hi (lo >= 1) of text holding c, or 0; read in
// blocks of 16 from the block holding hi down.
int lastHit(const uint8_t* text, int lo, int hi, uint8_t c, int size) {
#if defined(__SSE2__)
  if ((size & 15) == 0) {
    const __m128i want = _mm_set1_epi8(static_cast<char>(c));
    for (int block = hi & ~15; block + 15 >= lo; block -= 16) {
      unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block)), want)));
      if (hi - block < 15) mask &= (2u << (hi - block)) - 1;
      if (mask) {
        const int q = block + 31 - __builtin_clz(mask);
        return q >= lo ? q : 0;
      }
      if (block == 0) break;
    }
    return 0;
  }
#endif
  if (lo > hi) return 0;
  const void* hit = memrchr(text + lo, c, static_cast<std::size_t>(hi - lo + 1));
  return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - text) : 0;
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
    const int q = firstHit(text, lo, hi, skipByte_, cap + 1);
    if (!q) return 0;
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
    const int q = lastHit(text, lo, hi, skipByte_, cap + 1);
    if (!q) return 0;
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
