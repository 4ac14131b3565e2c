// The line store: a document is a doubly linked list of LineRecords, each with
// a LineText buffer of its own sized in steps of 16 bytes.  Position 0 of the
// buffer holds the line-end kind (0 soft, anything else hard), positions
// 1..capacity the characters padded with blanks.  Every record and buffer is
// charged to the heap budget, and a fixed reserve is always kept free.
//
// The store also keeps the undelete list of removed lines, the document-id
// counter, and a layout version that lets the status line keep its line
// counts current without walking the document on every key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brimol {

class Editor;
struct EditWindow;

// What position 0 of a LineText holds: the kind of the line's end.  A fresh
// buffer is filled with blanks, which count as an ordinary hard end.
namespace lineend {
constexpr uint8_t kSoft = 0;     // made by word wrap or reformatting
constexpr uint8_t kHard = 1;     // an ordinary hard line end
constexpr uint8_t kNone = 2;     // a piece of a longer line of the file: no line end followed it there
constexpr uint8_t kLfAlone = 3;  // hard, ended by LF alone in a file whose other line ends are CR LF
}  // namespace lineend

struct LineRecord {
  LineRecord* next = nullptr;
  LineRecord* prev = nullptr;
  uint8_t* text = nullptr;  // capacity + 1 bytes
  uint8_t blockStart = 0;   // first column inside the block, 0 = none
  uint8_t blockEnd = 0;     // last column inside the block
  uint16_t capacity = 0;    // 15, 31, ..., 255

  // Position of the last non-blank character, 0 for a blank line.
  int length() const {
    int n = capacity;
    while (n > 0 && text[n] == ' ') --n;
    return n;
  }
  // Position of the first non-blank character, 0 for a blank line.
  int firstNonBlank() const {
    for (int i = 1; i <= capacity; ++i)
      if (text[i] != ' ') return i;
    return 0;
  }
  bool isPageBreak() const { return text[1] == 12; }
  bool isSoft() const { return text[0] == lineend::kSoft; }
  // A piece of a line of the file that continues on the next line.
  bool hasNoLineEnd() const { return text[0] == lineend::kNone; }
  // Gives a piece of a long line of the file an ordinary line end of its
  // own.  Every edit that ends a line anew calls it: Enter, a join, word
  // wrap, reformatting.  Other kinds stay (soft stays soft; a line ended by
  // LF alone keeps its LF).
  void endOrdinarily() {
    if (text[0] == lineend::kNone) text[0] = lineend::kHard;
  }
  bool isBlank() const { return length() == 0; }
  // The character at column c; blank beyond the buffer.
  uint8_t at(int c) const { return (c >= 1 && c <= capacity) ? text[c] : ' '; }
};

// The most recent change to the shape of a document, kept so that cached
// line counts can follow it: a run of lines linked in one after the other
// (line .. last, count of them), or one line taken out.  It describes the
// change from layout version fromVersion to the current one.
struct LayoutChange {
  enum class Kind { kUnknown, kInserted, kRemoved } kind = Kind::kUnknown;
  const LineRecord* line = nullptr;  // the first line of the run, or the removed line
  const LineRecord* last = nullptr;  // the last line of the run
  const LineRecord* prev = nullptr;  // the neighbours of the run or of the removed line
  const LineRecord* next = nullptr;
  long count = 0;
  uint64_t fromVersion = 0;
};

class LineStore {
 public:
  // The reserves of the heap rules: a new line needs this much beyond its own
  // size free, a buffer resize this much.
  static constexpr uint64_t kAllocateReserve = 4128;
  static constexpr uint64_t kResizeReserve = 4096;
  // What a record costs the budget (the size it had on the PC).
  static constexpr uint64_t kRecordCost = 16;
  // The last column a line can hold.
  static constexpr int kMaxColumn = 255;

  explicit LineStore(Editor& ed);
  ~LineStore();
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  // --- allocation --------------------------------------------------------
  // A blank hard line with room for n characters (n outside 0..255 counts as
  // 255), or null when the heap reserve would be touched.
  LineRecord* allocateLine(int n);
  // Makes the buffer exactly as large as n needs (capacity = n rounded up to
  // 16k - 1, at most 255), keeping the characters that fit.  False, with
  // nothing changed, when the reserve would be touched.
  bool fitLineBuffer(LineRecord* line, int n);
  // A new line of the same capacity holding the whole buffer of src (its
  // line-end kind included), not linked and without block columns; null
  // when the reserve would be touched.
  LineRecord* copyLine(const LineRecord& src);
  void freeLine(LineRecord* line);
  // Frees every line from first to the end of its list.
  void freeChain(LineRecord* first);

  // Linking, with the layout version kept.
  void linkAfter(LineRecord* at, LineRecord* line);
  // Takes the line out of its list; its own next and prev still name its
  // former neighbours afterwards.
  void unlink(LineRecord* line);
  // Call whenever a document changes shape other than through linkAfter and
  // unlink, or a line becomes or stops being a page-break line.
  void layoutChanged() {
    ++layoutVersion_;
    lastChange_ = {};
  }
  // Lines linked from now on make a run of their own instead of continuing
  // the run linked last, so that a count taken in between can follow them.
  void startRun() { lastChange_ = {}; }
  uint64_t layoutVersion() const { return layoutVersion_; }
  const LayoutChange& lastChange() const { return lastChange_; }

  // --- documents ----------------------------------------------------------
  int nextDocumentId();
  int documentIdCounter() const { return docIdCounter_; }
  void setDocumentIdCounter(int v) { docIdCounter_ = v; }

  // --- editor operations (current window) ---------------------------------
  bool insertLineAfterCursor(int n);
  bool joinNextLine();
  // The caller has unlinked the line already.
  void removeLine(LineRecord* line);
  // Unlinks the line from its document and removes it as above.
  void deleteLine(LineRecord* line);
  // The last step of removeLine alone: the line (already out of its
  // document, with windows, block and markers repaired by the caller) goes
  // to the head of the undelete list, or is freed when the limit is 0.
  void keepRemoved(LineRecord* line);
  void restoreLastRemoved();
  void recomputeCursorRows();

  // --- undelete list ---------------------------------------------------------
  int undeleteCount() const { return undeleteCount_; }
  int undeleteLimit() const { return undeleteLimit_; }
  // Accepted only when 0 < limit < 32767.
  bool setUndeleteLimit(int limit);
  LineRecord* undeleteHead() const { return undeleteHead_; }
  void clearUndelete();

  // Lines currently alive (for tests of the memory rules).
  std::size_t liveLines() const { return liveLines_; }

 private:
  struct Pool {
    uint8_t* next = nullptr;  // the fresh part of the newest chunk
    uint8_t* end = nullptr;
    uint8_t* freeList = nullptr;
    std::size_t nextChunk = 64 * 1024;
  };
  struct Chunk {
    void* memory;
    std::size_t bytes;
  };
  static constexpr std::size_t kHugeChunk = 2 * 1024 * 1024;
  void* newChunk(Pool& pool);
  uint8_t* takeSlot(Pool& pool, std::size_t size);
  void giveSlot(Pool& pool, uint8_t* p);
  uint8_t* allocBuffer(int size);
  void freeBuffer(uint8_t* p, int size);
  LineRecord* allocRecord();
  // A new line with room for n characters: blank, or a copy of src's buffer
  // (src has that capacity).
  LineRecord* newLine(int n, const LineRecord* src);
  void freeRecord(LineRecord* r);

  Editor& ed_;
  // Pools: one for the records, one for the buffers of each size (16..256).
  std::vector<Chunk> chunks_;
  Pool records_;
  Pool buffers_[16];
  std::size_t liveLines_ = 0;

  LineRecord* undeleteHead_ = nullptr;
  LineRecord* undeleteTail_ = nullptr;
  int undeleteCount_ = 0;
  int undeleteLimit_ = 0;

  int docIdCounter_ = 0;
  uint64_t layoutVersion_ = 0;
  LayoutChange lastChange_;
};

}  // namespace brimol
