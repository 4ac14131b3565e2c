/*
 * Loads and queries the four word sources of a spelling check, and accounts for every byte they
 * take from the editor's heap. setUp first releases whatever an earlier check held, then builds
 * the common-word table from the resident list and loads the main index, the auxiliary list and
 * the RAM list in turn. isKnownWord tries the common table, the RAM list and the auxiliary list,
 * and only then the main file on disk. Each loader checks the largest free block before taking a
 * fixed amount, and release gives back exactly what the held flags and commonCost_ record. finish
 * writes the auxiliary list back when addToAuxiliary changed it, then releases everything.
 */
#include "spell/dictionaries.h"

#include "core/editor.h"
#include "spell/common_words.h"

namespace brimol {

namespace {

constexpr int kMsgReadError = 230;
constexpr int kMsgCloseError = 231;
constexpr int kMsgNoRamMemory = 232;
constexpr int kMsgNoUserMemory = 233;
constexpr int kMsgNoRamFile = 234;
constexpr int kMsgAuxFull = 235;
constexpr int kMsgNoMainFile = 236;
constexpr int kMsgAuxUpdate = 237;
constexpr int kMsgNoMainMemory = 238;

const char kProgressText[] = " Spelling check in progress";

}  // namespace

// --- CommonWordTable -----------------------------------------------------------

void CommonWordTable::clear() {
  // -1 marks an empty bucket; contains ends its walk at the first negative link.
  heads_.fill(-1);
  entries_.clear();
  copies_.clear();
}

void CommonWordTable::add(std::string_view upper) {
  int b = dict::commonBucket(upper);
  // The new entry links to the bucket's old head and then becomes the head, so each bucket lists
  // its newest entry first. Only a view is stored, so the caller's bytes must outlive the table.
  entries_.push_back({heads_[static_cast<std::size_t>(b)], upper});
  heads_[static_cast<std::size_t>(b)] = static_cast<int>(entries_.size()) - 1;
}

void CommonWordTable::addCopy(std::string_view upper) {
  // copies_ is a deque, so appending leaves earlier strings in place and the views already stored
  // in entries_ stay valid.
  copies_.emplace_back(upper);
  add(copies_.back());
}

bool CommonWordTable::contains(std::string_view upper) const {
  // An empty word is never held, and the bucket function is never asked about one.
  if (upper.empty()) return false;
  for (int i = heads_[static_cast<std::size_t>(dict::commonBucket(upper))]; i >= 0;
       i = entries_[static_cast<std::size_t>(i)].next)
    if (entries_[static_cast<std::size_t>(i)].word == upper) return true;
  return false;
}

// --- Dictionaries ----------------------------------------------------------------

Dictionaries::~Dictionaries() {
  if (mainHandle_ >= 0) ed_.platform.dos().close(mainHandle_);
}

void Dictionaries::showNotice(const std::string& text) {
  ed_.video.writeStringAt(text, 1, 1, ed_.settings.highlightMenuColor);
}

void Dictionaries::setUp() {
  // Releasing first means a second setUp without a finish still gives back the first one's heap
  // bytes and file handle.
  release();
  buildCommonTable();
  loadMain();
  loadAuxiliary();
  loadRam();
}

bool Dictionaries::enterCommon(std::string_view upper, bool copy) {
  Heap& heap = ed_.platform.heap();
  if (heap.largestFreeBlock() < kCommonEntryFree) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  // A copied five-letter word costs 8 + 6 = 14 bytes (its terminator included); an entry that
  // refers to the resident list costs 8.
  uint64_t cost = kCommonEntryCost + (copy ? upper.size() + 1 : 0);
  heap.take(cost);
  commonCost_ += cost;
  if (copy) common_.addCopy(upper);
  else common_.add(upper);
  return true;
}

void Dictionaries::buildCommonTable() {
  const std::vector<uint8_t>& list = residentWordList();
  std::size_t pos = 0;
  // The resident list is a run of records, each a length byte followed by that many characters,
  // ended by a zero length or by the end of the vector. For example, 3 'T' 'H' 'E' 0 enters THE
  // and stops.
  while (pos < list.size() && list[pos] != 0) {
    std::size_t len = list[pos];
    std::string_view w(reinterpret_cast<const char*>(list.data()) + pos + 1, len);
    if (!enterCommon(w, false)) break;  // no room: the remaining words stay out
    pos += len + 1;
  }
}

void Dictionaries::ignoreWord(std::string_view word) {
  // The word's length plus kIgnoreFree must be free here, before enterCommon applies its own
  // kCommonEntryFree test.
  if (ed_.platform.heap().largestFreeBlock() < word.size() + kIgnoreFree) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return;
  }
  // The upper-cased word is a temporary, so the table must keep its own copy.
  enterCommon(dict::upperWord(word), true);
}

void Dictionaries::loadMain() {
  // Cleared so that a sound-alike list cannot be offered from a bucket of an earlier check.
  lastBucket_ = {};
  DosFileSystem& dos = ed_.platform.dos();
  std::string name = "BRIMAIN.DIC";
  if (!ed_.messages.findProgramFile(name)) {
    ed_.messages.reportFresh(kMsgNoMainFile);
    return;
  }
  int h = -1;
  if (int err = dos.open(name, OpenMode::kRead, h)) {
    ed_.messages.report(err);
    return;
  }
  Heap& heap = ed_.platform.heap();
  // The heap is tested after the open, so this failure must close the handle it opened.
  if (heap.largestFreeBlock() < kMainFree) {
    dos.close(h);
    ed_.messages.reportFresh(kMsgNoMainMemory);
    return;
  }
  // The index bytes are taken before the read; every later failure gives them back and clears
  // indexHeld_, so release never returns them twice.
  heap.take(dict::kIndexBytes);
  indexHeld_ = true;
  std::vector<uint8_t> raw(dict::kIndexBytes, 0);
  std::size_t got = 0;
  int err = dos.read(h, raw.data(), raw.size(), got);
  if (err || !dict::parseMainIndex(raw.data(), got, index_)) {
    // A file too short for its index is as unreadable as a failed read.
    dos.close(h);
    ed_.messages.reportFresh(kMsgReadError);
    heap.give(dict::kIndexBytes);
    indexHeld_ = false;
    return;
  }
  // The index is read as records; the blocks are read as bytes through a
  // second opening of the file.
  if (dos.close(h) != 0 || dos.open(name, OpenMode::kRead, h) != 0) {
    ed_.messages.reportFresh(kMsgCloseError);
    heap.give(dict::kIndexBytes);
    indexHeld_ = false;
    return;
  }
  // mainHandle_ is set only on full success; while it is negative, lookupMain answers false
  // without touching the file.
  mainHandle_ = h;
}

bool Dictionaries::readWordListFile(const std::string& path, std::vector<uint8_t>& buf) {
  DosFileSystem& dos = ed_.platform.dos();
  int h = -1;
  if (dos.open(path, OpenMode::kRead, h) != 0) {
    ed_.messages.reportFresh(kMsgReadError);
    return false;
  }
  // The whole size is reserved so that words added later fit without reallocation; the indexes
  // point into these bytes.
  buf.reserve(dict::kWordListSize);
  buf.resize(dict::kWordListSize);
  std::size_t got = 0;
  int err = dos.read(h, buf.data(), buf.size(), got);
  dos.close(h);
  if (err) {
    // Half a dictionary read is no dictionary: the auxiliary one would be
    // written back without the rest of its words.
    buf.clear();
    ed_.messages.reportFresh(kMsgReadError);
    return false;
  }
  // Shrinking the size keeps the reserved capacity.
  buf.resize(got);
  return true;
}

void Dictionaries::loadAuxiliary() {
  auxChanged_ = false;
  auxName_.clear();
  aux_.clear();
  Heap& heap = ed_.platform.heap();
  if (heap.largestFreeBlock() < kWordListFree) {
    ed_.messages.reportFresh(kMsgNoUserMemory);
    return;
  }
  heap.take(dict::kWordListSize);
  // The buffer counts as loaded even when no file exists, so words can still be added and written
  // to a new file at the end.
  auxLoaded_ = true;
  aux_.reserve(dict::kWordListSize);
  std::string name = "BRIAUX.DIC";
  if (!ed_.messages.findProgramFile(name)) return;  // starts empty, made on the first update
  if (!readWordListFile(name, aux_)) {
    heap.give(dict::kWordListSize);
    auxLoaded_ = false;
    return;
  }
  auxName_ = name;
  auxIndex_.rebuild(aux_.data(), aux_.size());
}

void Dictionaries::loadRam() {
  ram_.clear();
  Heap& heap = ed_.platform.heap();
  if (heap.largestFreeBlock() < kWordListFree) {
    ed_.messages.reportFresh(kMsgNoRamMemory);
    return;
  }
  heap.take(dict::kWordListSize);
  ramLoaded_ = true;
  std::string name = "BRIRAM.DIC";
  // Unlike the auxiliary file, a missing RAM file is reported, and its heap share goes back.
  bool ok = ed_.messages.findProgramFile(name);
  if (!ok) ed_.messages.reportFresh(kMsgNoRamFile);
  else ok = readWordListFile(name, ram_);
  if (!ok) {
    heap.give(dict::kWordListSize);
    ramLoaded_ = false;
    return;
  }
  ramIndex_.rebuild(ram_.data(), ram_.size());
}

bool Dictionaries::isKnownWord(std::string_view word) {
  // Words are cut to 80 characters, and empty and one-letter words always count as known.
  if (word.size() > 80) word = word.substr(0, 80);
  if (word.size() <= 1) return true;
  std::string upper = dict::upperWord(word);
  // The in-memory sources come first; the main dictionary needs a seek and a read of the file.
  if (common_.contains(upper)) return true;
  if (ramLoaded_ && ramIndex_.contains(upper)) return true;
  if (auxLoaded_ && auxIndex_.contains(upper)) return true;
  return lookupMain(upper);
}

bool Dictionaries::lookupMain(const std::string& upper) {
  if (mainHandle_ < 0) return false;
  DosFileSystem& dos = ed_.platform.dos();
  // A read succeeds only when the seek and the read both succeed and the full length arrives, so a
  // short read counts as a read error.
  auto read = [&](uint32_t offset, uint16_t length, uint8_t* dst) {
    std::size_t got = 0;
    return dos.seek(mainHandle_, offset) == 0 && dos.read(mainHandle_, dst, length, got) == 0 && got == length;
  };
  // The entry number is taken before the lookup so that an unreadable entry can be emptied
  // afterward.
  int k = dict::indexNumber(upper);
  dict::MainLookup r = dict::lookupMain(index_, upper, block_.data(), read, lastBucket_);
  if (r == dict::MainLookup::kReadError) {
    // An entry that cannot be read is reported once; for the rest of the
    // check it counts as an entry without words.
    index_[static_cast<std::size_t>(k)].count = 0;
    ed_.messages.reportFresh(kMsgReadError);
  }
  return r == dict::MainLookup::kFound;
}

void Dictionaries::addToAuxiliary(std::string_view word) {
  if (!auxLoaded_) {
    ed_.messages.reportFresh(kMsgNoUserMemory);
    return;
  }
  // A pending abort only redraws the progress notice; the word is not added.
  if (ed_.keys.abortRequested) {
    showNotice(kProgressText);
    return;
  }
  // The 4 covers the space before the word, the space after it, and CR and LF. With 100 bytes
  // held, CAT needs 100 + 3 + 4 = 107 bytes within kWordListSize.
  if (aux_.size() + word.size() + 4 > static_cast<std::size_t>(dict::kWordListSize)) {
    ed_.messages.reportFresh(kMsgAuxFull);
    showNotice(kProgressText);
    return;
  }
  std::string upper = dict::upperWord(word);
  const std::size_t oldSize = aux_.size();
  aux_.push_back(' ');
  aux_.insert(aux_.end(), upper.begin(), upper.end());
  aux_.push_back(' ');
  aux_.push_back('\r');
  aux_.push_back('\n');
  // Only the record just appended, from oldSize on, is indexed. The reserve keeps the earlier
  // bytes where they were.
  auxIndex_.extend(aux_.data(), oldSize, aux_.size());
  auxChanged_ = true;
}

void Dictionaries::updateAuxiliary() {
  showNotice(" Updating Auxiliary dictionary...");
  std::string name = auxName_;
  // An empty name means no file was found at load, so a new one goes in the startup directory; a
  // separator is added when missing, as in C:\ED giving C:\ED\BRIAUX.DIC.
  if (name.empty()) {
    name = ed_.app.startupDirectory;
    if (name.empty() || name.back() != '\\') name += '\\';
    name += "BRIAUX.DIC";
  }
  // The file system writes a created file beside the old one and puts it in
  // its place only when it is complete, so a failed update leaves the old
  // dictionary as it was.
  DosFileSystem& dos = ed_.platform.dos();
  int h = -1;
  bool ok = dos.create(name, h) == 0;
  if (ok) {
    std::size_t written = 0;
    ok = dos.write(h, aux_.data(), aux_.size(), written) == 0 && written == aux_.size();
    // The close is tried even after a failed write, and the update counts only when both succeed.
    ok = dos.close(h) == 0 && ok;
  }
  if (!ok) ed_.messages.reportFresh(kMsgAuxUpdate);
}

void Dictionaries::finish() {
  if (auxLoaded_ && auxChanged_) updateAuxiliary();
  auxChanged_ = false;
  release();
}

void Dictionaries::release() {
  Heap& heap = ed_.platform.heap();
  common_.clear();
  // commonCost_ holds the sum of every entry's cost, so a single give returns the whole table.
  heap.give(commonCost_);
  commonCost_ = 0;
  if (ramLoaded_) heap.give(dict::kWordListSize);
  if (auxLoaded_) heap.give(dict::kWordListSize);
  ramLoaded_ = auxLoaded_ = false;
  ramIndex_.clear();
  auxIndex_.clear();
  ram_.clear();
  // shrink_to_fit drops the reserved capacity that clear alone would keep.
  ram_.shrink_to_fit();
  aux_.clear();
  aux_.shrink_to_fit();
  if (indexHeld_) heap.give(dict::kIndexBytes);
  indexHeld_ = false;
  if (mainHandle_ >= 0) {
    int err = ed_.platform.dos().close(mainHandle_);
    // The handle is forgotten before any report, so neither a later release nor the destructor
    // closes it again.
    mainHandle_ = -1;
    if (err) ed_.messages.reportFresh(kMsgCloseError);
  }
}

}  // namespace brimol
