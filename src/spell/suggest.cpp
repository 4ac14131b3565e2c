#include "spell/suggest.h"

namespace brimol {

namespace {

struct Range {
  int a1, a2, b1, b2;  // 1-based, inclusive
};

// The longest common run of A[a1..a2] and B[b1..b2]; the first one found
// wins ties.  Start positions from which no longer run could fit are
// skipped, and so are the positions inside a run just measured.
void longestRun(std::string_view A, std::string_view B, const Range& r, int& best, int& atA, int& atB) {
  best = 0;
  int lastA = r.a2, lastB = r.b2;
  for (int i = r.a1; i <= lastA; ++i) {
    for (int j = r.b1; j <= lastB;) {
      int run = 0;
      while (i + run <= r.a2 && j + run <= r.b2 &&
             A[static_cast<std::size_t>(i + run - 1)] == B[static_cast<std::size_t>(j + run - 1)])
        ++run;
      if (run > best) {
        lastA -= run - best;
        lastB -= run - best;
        best = run;
        atA = i;
        atB = j;
      }
      j += run > 0 ? run : 1;
    }
  }
}

}  // namespace

int similarity(std::string_view A, std::string_view B) {
  if (A.empty() || B.empty()) return 0;
  // The target is at most 32 characters, so no more than 17 ranges are ever
  // pending; the stack has room for 25.
  constexpr int kStack = 25;
  Range stack[kStack];
  int top = 0;
  int matched = 0;
  stack[top++] = {1, static_cast<int>(A.size()), 1, static_cast<int>(B.size())};
  while (top > 0) {
    Range r = stack[--top];
    int len = 0, p = 0, q = 0;
    longestRun(A, B, r, len, p, q);
    if (len == 0) continue;
    matched += 2 * len;
    // Two single characters left over are not compared.
    if (p > r.a1 && q > r.b1 && !(p - 1 == r.a1 && q - 1 == r.b1) && top < kStack)
      stack[top++] = {r.a1, p - 1, r.b1, q - 1};
    int pe = p + len - 1, qe = q + len - 1;
    if (pe < r.a2 && qe < r.b2 && !(pe + 1 == r.a2 && qe + 1 == r.b2) && top < kStack)
      stack[top++] = {pe + 1, r.a2, qe + 1, r.b2};
  }
  return matched * 100 / static_cast<int>(A.size() + B.size());
}

BestList buildBestList(const uint8_t* blockBuffer, const dict::MainIndexEntry& lastBucket, std::string_view unknown) {
  BestList list;
  std::string target = dict::upperWord(unknown);
  int length = lastBucket.length > dict::kMaxBlockLength ? dict::kMaxBlockLength : lastBucket.length;
  dict::BlockWords words(blockBuffer, length);
  for (int n = 0; n < lastBucket.count; ++n) {
    std::string word = dict::unpackWord(words.next());
    int score = similarity(word, target);
    int i = 0;
    while (i < BestList::kSlots && list.scores[static_cast<std::size_t>(i)] >= score) ++i;
    if (i == BestList::kSlots) continue;
    for (int k = BestList::kSlots - 1; k > i; --k) {
      list.words[static_cast<std::size_t>(k)] = std::move(list.words[static_cast<std::size_t>(k - 1)]);
      list.scores[static_cast<std::size_t>(k)] = list.scores[static_cast<std::size_t>(k - 1)];
    }
    if (word.size() > BestList::kWordMax) word.resize(BestList::kWordMax);
    list.words[static_cast<std::size_t>(i)] = std::move(word);
    list.scores[static_cast<std::size_t>(i)] = static_cast<int16_t>(score);
    if (list.count < BestList::kSlots) ++list.count;
  }
  return list;
}

}  // namespace brimol
