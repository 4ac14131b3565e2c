// The dictionaries of the spelling check.  A word is known when one of four
// sources holds it: the resident common words (with the words ignored during
// the check), the RAM dictionary BRIRAM.DIC, the auxiliary dictionary
// BRIAUX.DIC that the user adds to, and the main dictionary BRIMAIN.DIC.
// They are set up at the start of every check and released at its end; a
// source that fails to load is reported and the check goes on without it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "spell/dict_format.h"

namespace brimol {

class Editor;

// The common words hashed into 212 buckets, each a list with the newest
// entry first.  Entries of resident words refer to the resident list;
// ignored words are copies the table owns.
class CommonWordTable {
 public:
  void clear();
  void add(std::string_view upper);  // refers to the caller's word
  void addCopy(std::string_view upper);
  bool contains(std::string_view upper) const;
  int entries() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    int next;
    std::string_view word;
  };
  std::array<int, dict::kCommonBuckets> heads_{};
  std::vector<Entry> entries_;
  std::deque<std::string> copies_;
};

class Dictionaries {
 public:
  // What the heap must hold for each source, and what an entry of the
  // common-word table costs it.
  static constexpr uint64_t kCommonEntryFree = 8200;
  static constexpr uint64_t kCommonEntryCost = 8;
  static constexpr uint64_t kIgnoreFree = 8193;  // plus the word's length
  static constexpr uint64_t kMainFree = 18384;
  static constexpr uint64_t kWordListFree = 38912;

  explicit Dictionaries(Editor& ed) : ed_(ed) {}
  ~Dictionaries();
  Dictionaries(const Dictionaries&) = delete;
  Dictionaries& operator=(const Dictionaries&) = delete;

  // Sets up every source, reporting what fails.
  void setUp();
  // Writes the auxiliary dictionary back when it changed, then releases
  // everything.
  void finish();

  bool isKnownWord(std::string_view word);
  void ignoreWord(std::string_view word);
  void addToAuxiliary(std::string_view word);

  // The main dictionary entry of the last word not found there (all zero
  // when none), and the block buffer that still holds its block.
  const dict::MainIndexEntry& lastBucket() const { return lastBucket_; }
  const uint8_t* blockBuffer() const { return block_.data(); }

  // State, for the check and its tests.
  bool mainOpen() const { return mainHandle_ >= 0; }
  bool hasAuxiliary() const { return auxLoaded_; }
  bool hasRam() const { return ramLoaded_; }
  int auxSize() const { return static_cast<int>(aux_.size()); }
  int ramSize() const { return static_cast<int>(ram_.size()); }
  bool auxChanged() const { return auxChanged_; }
  const std::string& auxFileName() const { return auxName_; }
  int commonEntries() const { return common_.entries(); }

 private:
  void buildCommonTable();
  bool enterCommon(std::string_view upper, bool copy);
  void loadMain();
  // Reads a RAM or auxiliary dictionary file into buf; false (reported)
  // when it cannot be read.
  bool readWordListFile(const std::string& path, std::vector<uint8_t>& buf);
  void loadAuxiliary();
  void loadRam();
  void updateAuxiliary();
  void release();
  bool lookupMain(const std::string& upper);
  void showNotice(const std::string& text);

  Editor& ed_;
  CommonWordTable common_;
  uint64_t commonCost_ = 0;  // heap bytes the table holds

  // Main dictionary.
  int mainHandle_ = -1;
  bool indexHeld_ = false;
  dict::MainIndex index_{};
  dict::MainIndexEntry lastBucket_{};
  std::array<uint8_t, dict::kBlockBufferSize> block_{};

  // RAM and auxiliary dictionaries: the bytes read (the size is theirs).
  // The buffers are reserved whole, so that the indexes into them stay valid.
  std::vector<uint8_t> ram_, aux_;
  dict::WordListIndex ramIndex_, auxIndex_;
  bool ramLoaded_ = false, auxLoaded_ = false;
  bool auxChanged_ = false;
  std::string auxName_;
};

}  // namespace brimol
