#include "text/line_store.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/editor.h"

namespace brimol {

namespace {


// Fills a new buffer (a multiple of 16 bytes, at most 256) with blanks in
// 16-byte stores.  Left to itself the compiler fills it with a string
// instruction, whose start-up costs more than so short a buffer: reading a
// large file spent a quarter of its time there.
void blankBuffer(uint8_t* t, int size) {
  static const uint8_t k[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  switch (size >> 4) {
    case 16: std::memcpy(t + 240, k, 16); [[fallthrough]];
    case 15: std::memcpy(t + 224, k, 16); [[fallthrough]];
    case 14: std::memcpy(t + 208, k, 16); [[fallthrough]];
    case 13: std::memcpy(t + 192, k, 16); [[fallthrough]];
    case 12: std::memcpy(t + 176, k, 16); [[fallthrough]];
    case 11: std::memcpy(t + 160, k, 16); [[fallthrough]];
    case 10: std::memcpy(t + 144, k, 16); [[fallthrough]];
    case 9: std::memcpy(t + 128, k, 16); [[fallthrough]];
    case 8: std::memcpy(t + 112, k, 16); [[fallthrough]];
    case 7: std::memcpy(t + 96, k, 16); [[fallthrough]];
    case 6: std::memcpy(t + 80, k, 16); [[fallthrough]];
    case 5: std::memcpy(t + 64, k, 16); [[fallthrough]];
    case 4: std::memcpy(t + 48, k, 16); [[fallthrough]];
    case 3: std::memcpy(t + 32, k, 16); [[fallthrough]];
    case 2: std::memcpy(t + 16, k, 16); [[fallthrough]];
    case 1: std::memcpy(t, k, 16); break;
    default: std::memset(t, ' ', static_cast<std::size_t>(size)); break;
  }
}

// Buffer size for a request of n characters: (n + 16) rounded down to a
// multiple of 16, at most 256.
int bufferSizeFor(int n) {
  if (n < 0) n = 255;
  int b = ((n + 16) / 16) * 16;
  return b > 256 ? 256 : b;
}

}  // namespace

LineStore::LineStore(Editor& ed) : ed_(ed) {}

LineStore::~LineStore() {
  for (const Chunk& c : chunks_) {
    if (c.bytes >= kHugeChunk) ::munmap(c.memory, c.bytes);
    else std::free(c.memory);
  }
}

// --- pools -------------------------------------------------------------------

// Sanitizer builds allocate every record and buffer on its own, so that a
// use of a freed line or a lost line is caught; normal builds use pools.
#ifdef BRIMOL_PLAIN_ALLOC
LineRecord* LineStore::allocRecord() { return new LineRecord(); }
void LineStore::freeRecord(LineRecord* r) { delete r; }
uint8_t* LineStore::allocBuffer(int size) { return static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size))); }
void LineStore::freeBuffer(uint8_t* p, int) { std::free(p); }
#else
// Each pool (the records, and the buffers of each size) hands out slots from
// the fresh end of its newest chunk and keeps freed slots in a list.  Chunks
// grow from 64 KB to 2 MB as a document grows; the large ones are offered to
// the kernel for huge pages, so that reading a large file takes few page
// faults.
void* LineStore::newChunk(Pool& pool) {
  std::size_t bytes = pool.nextChunk;
  void* chunk = nullptr;
  if (bytes >= kHugeChunk) {
    chunk = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED) return nullptr;
    ::madvise(chunk, bytes, MADV_HUGEPAGE);
  } else {
    chunk = std::malloc(bytes);
    if (!chunk) return nullptr;
  }
  chunks_.push_back({chunk, bytes});
  pool.next = static_cast<uint8_t*>(chunk);
  pool.end = pool.next + bytes;
  if (pool.nextChunk < kHugeChunk) pool.nextChunk *= 2;
  return chunk;
}

uint8_t* LineStore::takeSlot(Pool& pool, std::size_t size) {
  if (pool.freeList) {
    uint8_t* p = pool.freeList;
    std::memcpy(&pool.freeList, p, sizeof(uint8_t*));
    return p;
  }
  if (static_cast<std::size_t>(pool.end - pool.next) < size && !newChunk(pool)) return nullptr;
  uint8_t* p = pool.next;
  pool.next += size;
  return p;
}

void LineStore::giveSlot(Pool& pool, uint8_t* p) {
  std::memcpy(p, &pool.freeList, sizeof(uint8_t*));
  pool.freeList = p;
}

LineRecord* LineStore::allocRecord() {
  uint8_t* p = takeSlot(records_, sizeof(LineRecord));
  return p ? new (p) LineRecord() : nullptr;
}

void LineStore::freeRecord(LineRecord* r) { giveSlot(records_, reinterpret_cast<uint8_t*>(r)); }

uint8_t* LineStore::allocBuffer(int size) { return takeSlot(buffers_[size / 16 - 1], static_cast<std::size_t>(size)); }

void LineStore::freeBuffer(uint8_t* p, int size) { giveSlot(buffers_[size / 16 - 1], p); }
#endif

// --- allocation ---------------------------------------------------------------

LineRecord* LineStore::allocateLine(int n) { return newLine(n, nullptr); }

LineRecord* LineStore::copyLine(const LineRecord& src) { return newLine(src.capacity, &src); }

LineRecord* LineStore::newLine(int n, const LineRecord* src) {
  if (n > 255 || n < 0) n = 255;
  Heap& heap = ed_.platform.heap();
  if (static_cast<uint64_t>(n) + kAllocateReserve >= heap.largestFreeBlock()) return nullptr;
  int b = bufferSizeFor(n);
  if (!heap.take(kRecordCost + static_cast<uint64_t>(b))) return nullptr;
  LineRecord* r = allocRecord();
  uint8_t* t = r ? allocBuffer(b) : nullptr;
  if (!t) {
    if (r) freeRecord(r);
    heap.give(kRecordCost + static_cast<uint64_t>(b));
    return nullptr;
  }
  if (src) std::memcpy(t, src->text, static_cast<std::size_t>(b));
  else blankBuffer(t, b);
  r->text = t;
  r->capacity = static_cast<uint16_t>(b - 1);
  ++liveLines_;
  return r;
}

bool LineStore::fitLineBuffer(LineRecord* line, int n) {
  if (!line) return false;
  if (line->capacity - 15 <= n && n <= line->capacity) return true;
  int b = bufferSizeFor(n < 0 ? 0 : n);
  Heap& heap = ed_.platform.heap();
  if (static_cast<uint64_t>(b) + kResizeReserve > heap.largestFreeBlock()) return false;
  uint8_t* t = allocBuffer(b);
  if (!t) return false;
  heap.take(static_cast<uint64_t>(b));
  std::memset(t, ' ', static_cast<std::size_t>(b));
  int newCap = b - 1;
  int keep = newCap < line->capacity ? newCap : line->capacity;
  std::memcpy(t + 1, line->text + 1, static_cast<std::size_t>(keep));
  // A resized line gets a hard line end; a piece of a long line of the file
  // stays a piece, and a line ended by LF alone keeps its LF (typing does
  // not end a line anew).
  if (line->text[0] == lineend::kNone || line->text[0] == lineend::kLfAlone) t[0] = line->text[0];
  freeBuffer(line->text, line->capacity + 1);
  heap.give(static_cast<uint64_t>(line->capacity) + 1);
  line->text = t;
  line->capacity = static_cast<uint16_t>(newCap);
  return true;
}

void LineStore::freeLine(LineRecord* line) {
  if (!line) return;
  freeBuffer(line->text, line->capacity + 1);
  ed_.platform.heap().give(kRecordCost + static_cast<uint64_t>(line->capacity) + 1);
  freeRecord(line);
  --liveLines_;
}

void LineStore::freeChain(LineRecord* first) {
  while (first) {
    LineRecord* n = first->next;
    freeLine(first);
    first = n;
  }
  layoutChanged();
}

void LineStore::linkAfter(LineRecord* at, LineRecord* line) {
  line->prev = at;
  line->next = at ? at->next : nullptr;
  if (at) {
    if (at->next) at->next->prev = line;
    at->next = line;
  }
  // A line linked right after the last one linked extends the run (reading
  // a file links its lines one after the other).
  LayoutChange& ch = lastChange_;
  if (ch.kind == LayoutChange::Kind::kInserted && at && at == ch.last && line->next == ch.next) {
    ch.last = line;
    ++ch.count;
  } else {
    ch = {LayoutChange::Kind::kInserted, line, line, line->prev, line->next, 1, layoutVersion_};
  }
  ++layoutVersion_;
}

void LineStore::unlink(LineRecord* line) {
  if (line->prev) line->prev->next = line->next;
  if (line->next) line->next->prev = line->prev;
  lastChange_ = {LayoutChange::Kind::kRemoved, line, line, line->prev, line->next, 1, layoutVersion_};
  ++layoutVersion_;
}

int LineStore::nextDocumentId() {
  int id = docIdCounter_;
  docIdCounter_ = (docIdCounter_ + 1) % 32767;
  return id;
}

// --- editor operations ----------------------------------------------------------

bool LineStore::insertLineAfterCursor(int n) {
  EditWindow& w = ed_.win();
  LineRecord* line = allocateLine(n);
  if (!line) return false;
  linkAfter(w.currentLine, line);
  w.currentLine = line;
  ++w.lineInPage;
  if (w.cursorRow == w.textRows()) w.topLine = w.topLine->next;
  else ++w.cursorRow;
  w.firstColumn = 1;
  return true;
}

bool LineStore::joinNextLine() {
  EditWindow& w = ed_.win();
  LineRecord* c = w.currentLine;
  if (!c->next) return false;
  LineRecord* n = c->next;
  int k = n->length();
  // The lower line's text must fit behind the cursor whole: a join that
  // would push characters beyond the last column is refused, not cut.
  if (k > 0 && w.cursorCol + k - 1 > kMaxColumn) {
    ed_.messages.report(msg::kLineTooLong);
    return false;
  }
  if (!fitLineBuffer(c, k + w.cursorCol)) {
    ed_.messages.report(msg::kNoMemory);
    return false;
  }
  const bool wasBreak = c->isPageBreak();
  if (n->isPageBreak()) n->text[1] = ' ';
  for (int i = 1; i <= k; ++i) c->text[w.cursorCol + i - 1] = n->text[i];
  unlink(n);
  // The joined line ends like any other line, also when it was a piece of a
  // long line of the file.
  c->endOrdinarily();
  if (wasBreak != c->isPageBreak()) layoutChanged();
  BlockMarks& b = ed_.block;
  auto column = [](int v) { return static_cast<uint8_t>(v < kMaxColumn ? v : kMaxColumn); };
  if (b.begin == n) {
    b.begin = c;
    c->blockStart = column(n->blockStart + w.cursorCol - 1);
  }
  if (b.end == n) {
    c->blockEnd = column(n->blockEnd + w.cursorCol - 1);
    b.end = c;
  } else if (n->blockStart != 0 && n->blockEnd != 0) {
    c->blockEnd = static_cast<uint8_t>(c->capacity);
  }
  removeLine(n);
  return true;
}

void LineStore::removeLine(LineRecord* l) {
  BlockMarks& b = ed_.block;
  // Block marks.
  if (b.begin == l && b.end == l) {
    ed_.render.clearBlock();
  } else {
    if (b.begin == l) {
      if (b.end && l->next) {
        b.begin = l->next;
        l->next->blockStart = 1;
        l->next->blockEnd = static_cast<uint8_t>(l->next->capacity);
      } else {
        b.begin = nullptr;
      }
    }
    if (b.end == l) {
      if (b.begin && l->prev) {
        b.end = l->prev;
        l->prev->blockStart = 1;
        l->prev->blockEnd = static_cast<uint8_t>(l->prev->capacity);
      } else {
        b.end = nullptr;
      }
    }
  }
  // Windows.
  EditWindow* first = ed_.windows.first;
  EditWindow* w = first;
  do {
    if (!w) break;
    if (l == w->topLine) {
      bool onCursor = w->currentLine == l;
      if (!l->prev) {
        --w->cursorRow;
        if (onCursor) {
          w->currentLine = w->currentLine->next;
          w->cursorRow = 1;
        }
        w->topLine = l->next;
      } else {
        if (onCursor) {
          w->currentLine = l->prev;
          w->cursorRow = 1;
        }
        w->topLine = l->prev;
      }
    } else if (l == w->currentLine) {
      if (!l->next) {
        w->currentLine = l->prev;
        --w->cursorRow;
      } else {
        w->currentLine = l->next;
      }
    } else {
      // The line is already out of the list, so it lay between the top line
      // and the cursor line when the line that preceded it is on that stretch.
      bool between = false;
      for (LineRecord* p = w->topLine; l->prev && p && p != w->currentLine; p = p->next) {
        if (p == l->prev) {
          between = true;
          break;
        }
      }
      if (between) {
        if (w->currentLine->next) w->currentLine = w->currentLine->next;
        else --w->cursorRow;
      }
    }
    if (w->cursorRow < 1) w->cursorRow = 1;
    w = w->next;
  } while (w && w != first);
  // Markers.
  ed_.markers.clearLine(l);
  keepRemoved(l);
}

void LineStore::deleteLine(LineRecord* l) {
  unlink(l);
  removeLine(l);
}

void LineStore::keepRemoved(LineRecord* l) {
  while (undeleteCount_ >= undeleteLimit_ && undeleteLimit_ != 0 && undeleteTail_) {
    LineRecord* t = undeleteTail_;
    undeleteTail_ = t->prev;
    if (undeleteTail_) undeleteTail_->next = nullptr;
    else undeleteHead_ = nullptr;
    freeLine(t);
    --undeleteCount_;
  }
  if (undeleteLimit_ == 0) {
    freeLine(l);
    return;
  }
  l->prev = nullptr;
  l->next = undeleteHead_;
  if (undeleteHead_) undeleteHead_->prev = l;
  undeleteHead_ = l;
  if (!undeleteTail_) undeleteTail_ = l;
  ++undeleteCount_;
}

void LineStore::restoreLastRemoved() {
  if (undeleteCount_ == 0 || undeleteLimit_ == 0) return;
  EditWindow& w = ed_.win();
  ed_.doc.setChanged();
  LineRecord* l = undeleteHead_;
  undeleteHead_ = l->next;
  if (undeleteHead_) undeleteHead_->prev = nullptr;
  else undeleteTail_ = nullptr;
  --undeleteCount_;
  l->blockStart = l->blockEnd = 0;
  LineRecord* c = w.currentLine;
  if (!w.topLine->prev && !w.topLine->next && c->isBlank()) {
    if (fitLineBuffer(c, l->capacity)) {
      std::memcpy(c->text, l->text, static_cast<std::size_t>(l->capacity) + 1);
      layoutChanged();
    }
    freeLine(l);
  } else {
    l->prev = nullptr;
    l->next = nullptr;
    // Insert above the cursor line.
    LineRecord* before = c->prev;
    l->prev = before;
    l->next = c;
    if (before) before->next = l;
    c->prev = l;
    lastChange_ = {LayoutChange::Kind::kInserted, l, l, before, c, 1, layoutVersion_};
    ++layoutVersion_;
    if (w.topLine == c) w.topLine = l;
    w.currentLine = l;
  }
  recomputeCursorRows();
  ed_.render.refresh();
}

void LineStore::recomputeCursorRows() {
  EditWindow* first = ed_.windows.first;
  EditWindow* w = first;
  do {
    if (!w) break;
    w->cursorRow = 1;
    int rows = w->textRows();
    for (LineRecord* p = w->topLine; p && p != w->currentLine; p = p->next) {
      if (w->cursorRow == rows) w->topLine = w->topLine->next;
      else ++w->cursorRow;
    }
    w = w->next;
  } while (w && w != first);
}

bool LineStore::setUndeleteLimit(int limit) {
  if (limit <= 0 || limit >= 32767) return false;
  undeleteLimit_ = limit;
  return true;
}

void LineStore::clearUndelete() {
  LineRecord* l = undeleteHead_;
  while (l) {
    LineRecord* n = l->next;
    freeLine(l);
    l = n;
  }
  undeleteHead_ = undeleteTail_ = nullptr;
  undeleteCount_ = 0;
}

}  // namespace brimol
