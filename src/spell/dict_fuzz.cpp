#include "spell/dict_fuzz.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "spell/dict_format.h"
#include "spell/suggest.h"

namespace brimol::dict {

namespace {

// Words to look up: some fixed ones, and some made of the input's bytes (as
// the letters and apostrophes a checked word consists of).
std::vector<std::string> probeWords(const uint8_t* data, std::size_t size) {
  std::vector<std::string> words = {"THE", "ROBERT", "TEH", "SPELLING", "DON'T", "ZZZ", "A", "QUIXOTIC"};
  std::string w;
  for (std::size_t i = 0; i < size && words.size() < 40; ++i) {
    uint8_t c = data[i];
    if (c % 28 == 27 || w.size() == static_cast<std::size_t>(kMaxCheckedWord)) {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c % 28 == 26 ? '\'' : static_cast<char>('A' + c % 28);
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

}  // namespace

int fuzzMainDictionary(const uint8_t* data, std::size_t size) {
  MainImage image(data, size);
  if (!image.valid()) return 0;
  for (const std::string& w : probeWords(data, size)) {
    if (w.front() == '\'') continue;  // the check never looks such a word up
    MainLookup r = image.lookup(w);
    if (r == MainLookup::kNotFound) {
      BestList list = buildBestList(image.blockBuffer(), image.lastBucket(), w);
      if (list.count < 0 || list.count > BestList::kSlots) std::abort();
      for (int i = 1; i < list.count; ++i)
        if (list.scores[static_cast<std::size_t>(i)] > list.scores[static_cast<std::size_t>(i - 1)]) std::abort();
    } else if (!(image.lastBucket() == MainIndexEntry{})) {
      std::abort();
    }
  }
  return 0;
}

int fuzzWordListDictionary(const uint8_t* data, std::size_t size) {
  // The file is read into a buffer of 30720 bytes; words are appended to it.
  std::vector<uint8_t> buf(data, data + (size < static_cast<std::size_t>(kWordListSize) ? size : kWordListSize));
  buf.reserve(kWordListSize + 64);
  WordListIndex index;
  index.rebuild(buf.data(), buf.size());
  std::vector<std::string> words = probeWords(data, size);
  for (const std::string& w : words)
    if (index.contains(w) != wholeWordSearch(buf.data(), buf.size(), w)) std::abort();
  std::size_t old = buf.size();
  std::string entry = " " + words.back() + " \r\n";
  buf.insert(buf.end(), entry.begin(), entry.end());
  index.extend(buf.data(), old, buf.size());
  for (const std::string& w : words)
    if (index.contains(w) != wholeWordSearch(buf.data(), buf.size(), w)) std::abort();
  return 0;
}

}  // namespace brimol::dict
